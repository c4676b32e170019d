#include "SchemaIndexes.h"

namespace schema {

const std::vector<IndexDef> &allIndexes()
{
    static const std::vector<IndexDef> indexes = {
        {"IX_Stock_StkCode", "Stock", "StkCode"},
        {"IX_Stock_StkBarCode", "Stock", "StkBarCode"},
        {"IX_InvHead_InvNo", "InvHead", "InvNo"},
        {"IX_InvHead_InvDate", "InvHead", "InvDate"},
        {"IX_InvDetails_InvDetInvNo", "InvDetails", "InvDetInvNo"},
        {"IX_InvTender_PayWaiter", "InvTender", "PayWaiter, PayCsU"},
        {"IX_KDSHead_Open", "KDSHead", "KdsComplete, KDSStation"},
        {"IX_KDSDets_KDSOrdNo", "KDSDets", "KDSOrdNo"},
        {"IX_SysLog_LogDate", "SysLog", "LogDate"},
    };
    return indexes;
}

} // namespace schema
