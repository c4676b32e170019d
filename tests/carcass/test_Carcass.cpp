// Carcass templates, a capture and its save with stock levels, serial and yield, and its report,
// on both engines.
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/carcass/CarcBreakRep.h"
#include "backoffice/carcass/CarcassDialogs.h"
#include "backoffice/carcass/CarcassPages.h"
#include "tests/support/BackOfficeFixture.h"
#include "tests/support/FailingTrigger.h"
#include "tests/support/OtherStation.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTableWidget>

namespace {

// Tests the carcass breakdown rules and its pages against the fixture's database. Covered are
// templates and their cuts, the weights of a capture, and the save. A save takes its serial from
// System.CarcSeq, writes CCHead and CCDetails rows and adds each cut's weight to that item's Stock
// level. The history page and the breakdown report are also checked. The Carcass fixture pins the
// clock to SavedAt and the user to Butcher, so saved heads and report lines can be compared with
// fixed text. Its beef() helper leaves a template with a weighed capture that most tests then
// save. Failures are forced with FailingTrigger. A second TDM, opened under the station name
// OFFICE2, saves alongside the fixture's own connection.
const QDateTime SavedAt(QDate(2026, 5, 8), QTime(9, 15, 30));

struct Carcass : BackOfficeFixture {
    // Returned by answerNotice for every notice, so a test sets it false to decline a
    // confirmation, as the capture page test does before a save.
    bool answer = true;
    // Bound to the fixture's dm, so what it writes is what db(), count() and level() read back.
    CarcassBreakdown rules{dm};

    bool answerNotice(const NotifyRequest &) override { return answer; }
    void SetUp() override
    {
        BackOfficeFixture::SetUp();
        // Every save sees the same moment, which is why head dates, times and report header lines
        // are compared with fixed strings.
        dm.Now = [] { return SavedAt; };
        GlobVars::CurrentUser = QStringLiteral("Butcher");
    }
    void TearDown() override
    {
        // Clears any dialog hook a test installed, so one test's scripted answer cannot answer the
        // next test's dialogs.
        setDialogAnswerHook(nullptr);
        BackOfficeFixture::TearDown();
    }
    // Inserts one Stock row. A null QVariant leaves StkBLevel unset, which lets the save test show
    // that an unset level counts as 0.
    void item(const char *code, const char *desc, QVariant level = 0.0)
    {
        db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QLatin1String(code)}, {QStringLiteral("StkDesc"), QLatin1String(desc)},
                                              {QStringLiteral("StkBLevel"), level}});
    }
    double level(const char *code) { return db().scalar(QStringLiteral("SELECT StkBLevel FROM Stock WHERE StkCode = ?"), {QLatin1String(code)}).toDouble(); }
    // A beef template with two cuts, weighed 5.2 and 3.1 kg.
    qint64 beef()
    {
        // Rump starts at 10 and Brisket has no level, so a save of this capture leaves them at 10
        // + 5.2 = 15.2 and 0 + 3.1 = 3.1.
        item("RMP", "Rump", 10.0);
        item("BRS", "Brisket", QVariant());
        const qint64 id = rules.addTemplate(QStringLiteral("Beef side")).id;
        rules.addCut(id, QStringLiteral("RMP"));
        rules.addCut(id, QStringLiteral("BRS"));
        // The cuts come back in the order they were added: cuts[0] is Rump and cuts[1] is Brisket,
        // which later checks on details[1] rely on.
        const QVector<CarcassBreakdown::Cut> cuts = rules.startCapture(id);
        rules.setCutWeight(cuts[0].id, 5.2);
        rules.setCutWeight(cuts[1].id, 3.1);
        return id;
    }
};

TEST(CarcassYield, isCapturedOverTotalAndZeroWithoutATotal)
{
    // Yield is a percentage: 8.3 captured of 10 total gives 83. A total of 0 gives 0 rather than a
    // division by zero.
    EXPECT_DOUBLE_EQ(CarcassBreakdown::yield(8.3, 10), 83);
    EXPECT_DOUBLE_EQ(CarcassBreakdown::yield(5, 0), 0);
    // Weights are compared as whole grams, so 0.1 + 0.2, which is not exactly 0.3 as a double,
    // still matches 0.3.
    EXPECT_EQ(CarcassBreakdown::grams(0.1 + 0.2), CarcassBreakdown::grams(0.3));
}

TEST_F(Carcass, templatesKeepTheirCutsAndADeleteTakesBothTogether)
{
    item("RMP", "Rump");
    // No template has id 0, so the link is refused with false rather than leaving an orphan cut.
    EXPECT_FALSE(rules.addCut(0, QStringLiteral("RMP"))) << "no template to link to";
    const CarcassBreakdown::Template t = rules.addTemplate(QStringLiteral("A template name that is longer than thirty"));
    // Names are cut to thirty characters.
    EXPECT_EQ(t.name.size(), 30);
    EXPECT_TRUE(rules.addCut(t.id, QStringLiteral("RMP")));
    EXPECT_TRUE(rules.addCut(t.id, QStringLiteral("RMP"))) << "the same item may be added twice";
    EXPECT_EQ(rules.cuts(t.id).size(), 2);
    EXPECT_EQ(rules.cuts(t.id)[0].desc, QStringLiteral("Rump"));
    {
        // The trigger makes the delete of the template's CarcGroup row fail. The inner scope
        // removes the trigger before the real delete below.
        FailingTrigger fail(db(), QStringLiteral("CarcGroup"), QStringLiteral("DELETE"));
        EXPECT_THROW(rules.deleteTemplate(t.id), DbError);
    }
    // The failed delete took no cuts with it, so the template row and its CarcComps rows go in one
    // transaction or not at all.
    EXPECT_EQ(rules.cuts(t.id).size(), 2);
    rules.deleteTemplate(t.id);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CarcComps")), 0);
    EXPECT_TRUE(rules.templates().isEmpty());
}

TEST_F(Carcass, aSaveNumbersTheBreakdownRecordsItAndRaisesTheBackStore)
{
    // The save takes the current CarcSeq, 7, as its serial and leaves 8 behind.
    db().exec(QStringLiteral("UPDATE System SET CarcSeq = 7"));
    const qint64 id = beef();
    // The cuts add up to 5.2 + 3.1 = 8.3, so a total of 8.299 is less than the cuts and is
    // refused.
    EXPECT_FALSE(rules.cutsFit(id, 8.299));
    EXPECT_TRUE(rules.cutsFit(id, 8.3)) << "cuts adding up to the total fit, however the floats add";
    const int serial = rules.save(id, QStringLiteral("Beef side"), 8.3, QStringLiteral("Butcher"), SavedAt);
    EXPECT_EQ(serial, 7);
    EXPECT_EQ(count(QStringLiteral("SELECT CarcSeq FROM System")), 8);
    // 10 + 5.2 = 15.2.
    EXPECT_DOUBLE_EQ(level("RMP"), 15.2);
    EXPECT_DOUBLE_EQ(level("BRS"), 3.1) << "a level never set counts as 0";
    const CarcassBreakdown::Head head = *rules.head(7);
    EXPECT_EQ(head.name, QStringLiteral("Beef side"));
    EXPECT_EQ(head.date, QStringLiteral("2026-05-08"));
    EXPECT_EQ(head.time, QStringLiteral("09:15:30"));
    EXPECT_DOUBLE_EQ(head.capturedWeight, 8.3);
    EXPECT_EQ(head.user, QStringLiteral("Butcher"));
    // 8.3 captured over a total of 8.3 gives 100. EXPECT_NEAR allows for the floating division.
    EXPECT_NEAR(head.yield(), 100, 1e-9);
    const QVector<CarcassBreakdown::Detail> details = rules.details(7);
    ASSERT_EQ(details.size(), 2);
    EXPECT_EQ(details[1].code, QStringLiteral("BRS"));
    EXPECT_DOUBLE_EQ(details[1].weight, 3.1);

    // A second save of the same template, with no new capture, still takes the next serial, 8.
    EXPECT_EQ(rules.save(id, QStringLiteral("Beef side"), 9, QStringLiteral("Butcher"), SavedAt), 8);
    EXPECT_EQ(rules.history().at(0).serial, 8) << "newest first";
    EXPECT_DOUBLE_EQ(level("RMP"), 15.2) << "the weights were saved once: a second save adds nothing twice";
    EXPECT_DOUBLE_EQ(rules.head(8)->capturedWeight, 0);
}

TEST_F(Carcass, aFailedSaveLeavesStockRecordsAndTheCounterAsTheyWere)
{
    db().exec(QStringLiteral("UPDATE System SET CarcSeq = 3"));
    const qint64 id = beef();
    {
        // The insert of the detail rows fails after the head and the counter would already be
        // written. All three, and the stock levels, must roll back.
        FailingTrigger fail(db(), QStringLiteral("CCDetails"), QStringLiteral("INSERT"));
        EXPECT_THROW(rules.save(id, QStringLiteral("Beef side"), 9, QStringLiteral("Butcher"), SavedAt), DbError);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT CarcSeq FROM System")), 3) << "a failed save uses no serial";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CCHead")), 0);
    EXPECT_DOUBLE_EQ(level("RMP"), 10);
    // The rollback gave serial 3 back, so the retry receives it.
    EXPECT_EQ(rules.save(id, QStringLiteral("Beef side"), 9, QStringLiteral("Butcher"), SavedAt), 3);
}

TEST_F(Carcass, twoStationsNeverShareASerial)
{
    const qint64 id = beef();
    TDM other;
    other.StationName = QStringLiteral("OFFICE2");
    // A second connection to the same test database, so each station draws its serial from the
    // shared CarcSeq.
    other.DBConnect.open(testDb.params(), other.StationName);
    CarcassBreakdown second(other);
    const int a = rules.save(id, QStringLiteral("Beef side"), 9, QStringLiteral("A"), SavedAt);
    const int b = second.save(id, QStringLiteral("Beef side"), 9, QStringLiteral("B"), SavedAt);
    EXPECT_NE(a, b);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT ChSerial) FROM CCHead")), 2);
}

// Another station starts a capture and weighs a cut in the middle of this station's save: this station
// records and books exactly its own weights, and the other's stay the other's to save.
TEST_F(Carcass, anotherStationsCaptureNeitherClearsNorJoinsThisStationsBreakdown)
{
    const qint64 id = beef();
    TDM other;
    // Shares the pinned clock, so both stations' heads carry the same date and time.
    other.Now = dm.Now;
    other.StationName = QStringLiteral("OFFICE2");
    other.DBConnect.open(testDb.params(), other.StationName);
    CarcassBreakdown theirs(other);
    int serial = -1;
    {
        // The lambda runs the other station's startCapture and its 1.0 kg Rump weighing while this
        // station's save is under way. ran() confirms that it happened.
        OtherStation meanwhile(db(), {QStringLiteral("BEGIN")}, [&] {
            const QVector<CarcassBreakdown::Cut> cuts = theirs.startCapture(id);
            theirs.setCutWeight(cuts[0].id, 1.0);
        });
        serial = rules.save(id, QStringLiteral("Beef side"), 9, QStringLiteral("Butcher"), SavedAt);
        EXPECT_TRUE(meanwhile.ran());
    }
    // The head still holds 5.2 + 3.1 = 8.3, so the other station's startCapture neither cleared
    // this capture nor added its 1.0 to it.
    EXPECT_DOUBLE_EQ(rules.head(serial)->capturedWeight, 8.3);
    EXPECT_DOUBLE_EQ(level("RMP"), 15.2);
    EXPECT_DOUBLE_EQ(level("BRS"), 3.1);
    // Saving the other station's own capture moves Rump from 15.2 to 16.2 and leaves Brisket at
    // 3.1.
    const int theirSerial = theirs.save(id, QStringLiteral("Beef side"), 2, QStringLiteral("Other"), SavedAt);
    EXPECT_DOUBLE_EQ(rules.head(theirSerial)->capturedWeight, 1.0);
    EXPECT_DOUBLE_EQ(level("RMP"), 16.2);
    EXPECT_DOUBLE_EQ(level("BRS"), 3.1);
}

TEST_F(Carcass, theCapturePageWeighsChecksAndSaves)
{
    const qint64 id = beef();
    rules.addTemplate(QStringLiteral("Lamb")); // beef() left its weights from an earlier capture
    CarcassCapturePage page(dm);
    // The picker lists both templates. Choosing row 0 and accepting selects the Beef side, whose
    // id the page then holds.
    setDialogAnswerHook([](QDialog &d) {
        auto &list = static_cast<TfrmCarcList &>(d);
        EXPECT_EQ(list.windowTitle(), QStringLiteral("List of Carcass Templates"));
        EXPECT_EQ(list.list()->count(), 2);
        list.list()->setCurrentRow(0);
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(page.startCapture());
    EXPECT_EQ(page.templateId(), id);
    EXPECT_EQ(page.templateLabel()->text(), QStringLiteral("Beef side"));
    for (const CarcassBreakdown::Cut &cut : rules.cuts(id))
        EXPECT_EQ(cut.weight, 0) << "a capture starts from nothing";

    QStringList asked;
    // Handed out one per weighing: 12.5 for the total, -1 for a cancelled Rump weighing, then 6.0
    // for Rump and 2.5 for Brisket. asked records which description each weighing was for.
    QList<double> answers{12.5, -1, 6.0, 2.5};
    page.setWeigh([&](const QString &desc) {
        asked << desc;
        return answers.takeFirst();
    });
    page.spdCarcWeightClick();
    EXPECT_DOUBLE_EQ(page.totalWeight()->value(), 12.5);
    page.grdCarcCapScalePropertiesButtonClick(0); // cancelled: keeps 0
    page.grdCarcCapScalePropertiesButtonClick(0);
    page.grdCarcCapScalePropertiesButtonClick(1);
    EXPECT_EQ(asked, (QStringList{"Beef side", "Rump", "Rump", "Brisket"}));
    EXPECT_EQ(page.cutGrid()->item(0, 1)->text(), QStringLiteral("6.000"));

    // The cuts, 6.0 + 2.5 = 8.5, are more than a total of 8, so the save is refused with a notice.
    // A total of 8.5 then fits.
    page.totalWeight()->setValue(8);
    page.btnSaveCarcClick();
    EXPECT_EQ(texts().last(), QStringLiteral("Total carcass Component weight cannot be greater than Total carcass Weight"));
    page.totalWeight()->setValue(8.5);
    // Declining the save's confirmation leaves no CCHead row.
    answer = false;
    page.btnSaveCarcClick();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CCHead")), 0);
    answer = true;
    QSignalSpy left(&page, &CarcassCapturePage::exitRequested);
    page.btnSaveCarcClick();
    EXPECT_EQ(left.count(), 1);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT ChCapTot FROM CCHead")).toDouble(), 8.5);
    // 10 + 6.0 = 16. The 5.2 that beef() weighed was cleared when this capture started.
    EXPECT_DOUBLE_EQ(level("RMP"), 16);
}

TEST_F(Carcass, templateNamesAreRefusedWhenBlankAndTheDialogStaysOpen)
{
    CarcassTemplatesPage page(dm);
    page.showPage();
    // With no template in the list, a drop on the cut grid is refused with a notice.
    page.grdCarcComponentsDragDrop({0});
    EXPECT_EQ(texts().value(0), QStringLiteral("Cannot link. Carcass group is empty"));
    setDialogAnswerHook([](QDialog &d) {
        auto &dialog = static_cast<TfrmNewCarcHead &>(d);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New Carcass Group"));
        // The first OK with an empty name raises the notice checked below and keeps the dialog
        // open. The padded name is then accepted trimmed.
        dialog.okClick();
        EXPECT_TRUE(dialog.isVisible()) << "a blank name keeps the dialog open";
        dialog.nameEdit()->setText(QStringLiteral("  Pork  "));
        dialog.okClick();
        return dialog.result();
    });
    page.btnCarcNewClick();
    EXPECT_EQ(texts().value(1), QStringLiteral("Please enter a Carcass group name"));
    // Index 1 is the blank-name notice, and it is shown with wait set.
    EXPECT_TRUE(notices.value(1).wait);
    ASSERT_EQ(page.templateList()->count(), 1);
    EXPECT_EQ(page.templateList()->item(0)->text(), QStringLiteral("Pork"));

    setDialogAnswerHook([](QDialog &d) {
        auto &dialog = static_cast<TfrmNewCarcHead &>(d);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Carcass Group"));
        // A cleared name followed by Rejected must not rename the template.
        dialog.nameEdit()->clear();
        dialog.okClick();
        return int(QDialog::Rejected);
    });
    page.btnCarcEditClick();
    EXPECT_EQ(page.templateList()->item(0)->text(), QStringLiteral("Pork")) << "the old name stays";
}

TEST_F(Carcass, aGroupWithoutCutsOffersAnEmptyCutLine)
{
    beef();
    rules.addTemplate(QStringLiteral("Pork"));
    CarcassTemplatesPage page(dm);
    page.showPage();
    // Showing the page selects the first template, the Beef side.
    EXPECT_EQ(page.cutGrid()->rowCount(), 2) << "the beef side's two cuts";
    page.templateList()->setCurrentRow(1);
    ASSERT_EQ(page.cutGrid()->rowCount(), 1) << "pork has none: one empty line";
    EXPECT_EQ(page.cutGrid()->item(0, 0)->text(), QString());
    page.cutGrid()->setCurrentCell(0, 0);
    // Deleting on the empty line raises no notice and changes nothing.
    page.btnCardDetDelClick();
    EXPECT_TRUE(texts().isEmpty()) << "the empty line is no cut to delete";
    page.templateList()->setCurrentRow(0);
    EXPECT_EQ(page.cutGrid()->rowCount(), 2);
}

TEST_F(Carcass, theBreakdownReportShowsTheHeadAndShadedCuts)
{
    // Starting CarcSeq at 1 makes this save serial 1, as the report header expects.
    db().exec(QStringLiteral("UPDATE System SET CarcSeq = 1"));
    rules.save(beef(), QStringLiteral("Beef side"), 10, QStringLiteral("Butcher"), SavedAt);
    CarcassHistoryPage history(dm);
    history.showPage();
    // Column 7 holds the yield: 8.3 of 10 is 83.00, shown with two decimals.
    EXPECT_EQ(history.headGrid()->item(0, 7)->text(), QStringLiteral("83.00"));
    EXPECT_EQ(history.cutGrid()->rowCount(), 2);

    TfrmCarcBreakRep report;
    // The report is built for the serial of the history page's current head row.
    report.Serial = history.currentSerial();
    const ReportDocument doc = report.prepare(db());
    EXPECT_EQ(doc.pageCount(), 1);
    // Weights are shown with three decimals. The difference is 10 − 8.3 = 1.700.
    EXPECT_EQ(report.headerLines(),
              (QStringList{"Carcass Template  Beef side", "Date: 2026-05-08    Time: 09:15:30    Serial No: 1    Captured by: Butcher",
                           "Total Carcass Weight: 10.000    Total Breakdown Weight: 8.300", "Weight Difference 1.700    Yield (%) 83.00"}));
    ASSERT_EQ(report.cuts.size(), 2);
    EXPECT_EQ(report.cuts[0].desc, QStringLiteral("Rump"));
}

} // namespace
