// The zint functions the barcode pictures call, opening the library at the first barcode drawn rather
// than at the start (platform/OnDemandLibrary.h). Without the library no symbol is made, as for a code
// zint cannot encode.
#include "platform/OnDemandLibrary.h"

#include <zint.h>

namespace {
constexpr char Library[] = "libzint.so.2.11";
} // namespace

struct zint_symbol *ZBarcode_Create(void)
{
    static auto *f = onDemandFunction<Library, decltype(ZBarcode_Create)>("ZBarcode_Create");
    return f ? f() : nullptr;
}

void ZBarcode_Delete(struct zint_symbol *symbol)
{
    static auto *f = onDemandFunction<Library, decltype(ZBarcode_Delete)>("ZBarcode_Delete");
    if (f)
        f(symbol);
}

int ZBarcode_Encode_and_Buffer(struct zint_symbol *symbol, const unsigned char *source, int length, int rotate_angle)
{
    static auto *f = onDemandFunction<Library, decltype(ZBarcode_Encode_and_Buffer)>("ZBarcode_Encode_and_Buffer");
    return f ? f(symbol, source, length, rotate_angle) : ZINT_ERROR_ENCODING_PROBLEM;
}
