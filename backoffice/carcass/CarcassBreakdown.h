#pragma once
// Carcass breakdown for a butchery: templates (CarcGroup) with the stock items a carcass is cut into
// (CarcComps); a capture that weighs the carcass and each cut (the cuts' weights kept as this station's
// own work while it is under way, StationWork: another station's capture never clears or saves them);
// and the save, which numbers the breakdown from the CarcSeq counter, records it (CCHead, CCDetails),
// adds each cut's weight to its item's back-store level and consumes the weights, all in one
// transaction. The station is the data module's (TDM::TerminalName). Weights are kilograms, compared to
// the gram.

#include "platform/Database.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>

class StationWork;
class TDM;

class CarcassBreakdown
{
public:
    explicit CarcassBreakdown(TDM &dm);

    struct Template {
        qint64 id = 0;
        QString name;
    };
    struct Cut {
        qint64 id = 0;
        QString code, desc;
        qint64 templateId = 0;
        double weight = 0; // this station's capture
    };
    struct Head {
        qint64 id = 0;
        int serial = 0;
        QString name, date, time, user;
        double totalWeight = 0, capturedWeight = 0;
        double yield() const { return CarcassBreakdown::yield(capturedWeight, totalWeight); }
    };
    struct Detail {
        QString code, desc;
        double weight = 0;
    };

    // Captured over total as a percentage; 0 when the total is 0.
    static double yield(double captured, double total);
    // Weights to the gram, so that cuts adding up to the total compare equal however the floats add.
    static qint64 grams(double kg);

    // ---- templates ----
    QVector<Template> templates() const;
    Template addTemplate(const QString &name);
    void renameTemplate(qint64 id, const QString &name);
    // The template's cuts and the template, together or not at all.
    void deleteTemplate(qint64 id);
    QVector<Cut> cuts(qint64 templateId) const;
    // Adds the item as a cut of the template; refuses (false, "Cannot link. Carcass group is empty")
    // when there is no template. The same item may be added twice.
    bool addCut(qint64 templateId, const QString &itemCode);
    void deleteCut(qint64 cutId);

    // ---- capture ----
    // Starts a capture: every cut of every template back to 0 kg for this station. Returns the template's cuts.
    QVector<Cut> startCapture(qint64 templateId);
    void setCutWeight(qint64 cutId, double kg);
    // The sum of the template's captured cuts, to the gram.
    double capturedWeight(qint64 templateId) const;
    // True when the cuts do not weigh more than the total.
    bool cutsFit(qint64 templateId, double totalWeight) const;
    // Records the breakdown: its serial, head, details and stock levels in one transaction (a failure
    // leaves everything, the counter too, as it was). Returns the serial.
    int save(qint64 templateId, const QString &templateName, double totalWeight, const QString &user, const QDateTime &at);

    // ---- history ----
    QVector<Head> history() const;
    std::optional<Head> head(int serial) const { return head(m_db, serial); }
    QVector<Detail> details(int serial) const { return details(m_db, serial); }
    // The same for a report, which has only the connection.
    static std::optional<Head> head(const Database &db, int serial);
    static QVector<Detail> details(const Database &db, int serial);

private:
    StationWork weights() const;
    static double sumOf(const QVector<Cut> &list);

    TDM &m_dm;
    Database &m_db;
};
