// The parameters page on a real database: every column saved and read back through the page's own
// controls, the checks of a save in their order, one transaction that a refusal undoes whole, the
// station's folder, the program-wide copies, the lists with their questions, and the page's rules.
#include "tests/support/BackOfficeFixture.h"

#include "backoffice/foundation/DialogHook.h"
#include "backoffice/foundation/DirSelect.h"
#include "backoffice/parameters/ParameterLists.h"
#include "backoffice/parameters/ParamsPage.h"
#include "backoffice/parameters/SystemParameters.h"
#include "common/RepVars.h"
#include "common/Utils.h"
#include "platform/InvertBits.h"
#include "schema/SchemaTables.h"
#include "tests/support/OtherStation.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <cmath>

namespace {

// Station name set as Utils::TerminalName. AdmCfg rows, such as the fingerprint folder, are looked
// up by it.
const QString Station = QStringLiteral("OFFICE1");

// The limits of the controls, by column: a value outside them could never be typed.
struct Range {
    // Column name in the System table and the lowest and highest value its control accepts.
    const char *column;
    int low, high;
};
// distinctValues fits each listed Int column into its range. An Int column not listed here gets
// 100 plus its index instead.
const Range ranges[] = {
    {"CPMode", 0, 2},     {"BCType", 0, 1},     {"OrdLblDest", 0, 1}, {"DEAction", 0, 2},    {"PriceWarnMode", 0, 1}, {"SaleMode", 0, 3},
    {"ExpDelim", 0, 4},   {"NoOfSlips", 1, 5},  {"PeBcDecs", 0, 3},   {"SlipFeed", 0, 10},   {"PeBcCdS", 0, 16},      {"PeBcCdNum", 0, 16},
    {"PeBcQtS", 0, 16},   {"PeBcQtNum", 0, 16}, {"OrdODMins", 0, 16}, {"OrdChkMins", 0, 16}, {"DeferTime", 0, 16},    {"LBMaxDays", 0, 24},
    {"KeyCode1", 0, 255}, {"KeyCode2", 0, 255}, {"IdleTimeout", 0, 999}, {"QuoteValid", 0, 999999},
};
// The text columns edited in multi-line boxes. distinctValues gives them a second line, to check
// that newlines survive storage.
const char *const memos[] = {"DocFooter", "DocMessage", "LoyalFooter"};

schema::ColumnType typeOf(const QString &column)
{
    // The column must exist in the System table schema; its declared type decides how values are
    // made and compared.
    return schema::findTable(u"System")->column(column)->type;
}

// A value for every stored column, each different from its neighbours and within what its control takes.
ParameterValues distinctValues()
{
    // Every stored column gets a value derived from its index, so two neighbouring columns never
    // hold the same value and a swapped column shows up.
    ParameterValues v;
    const QStringList columns = SystemParameters::storedColumns();
    for (int i = 0; i < columns.size(); ++i) {
        const QString &c = columns[i];
        switch (typeOf(c)) {
        case schema::ColumnType::Bit:
            // Bit columns alternate by index: even indexes true, odd false.
            v.set(c, i % 2 == 0);
            break;
        case schema::ColumnType::Int: {
            int value = 100 + i;
            for (const Range &r : ranges)
                if (c == QLatin1String(r.column))
                    value = r.low + (i * 7) % (r.high - r.low + 1);
            v.set(c, value);
            break;
        }
        case schema::ColumnType::Float:
            // LoyaltyRand gets 12.125. VatRate and Float get 150.5 plus the index. Every other
            // Float gets (i % 90) + 0.25, so index 95 gives 5.25.
            v.set(c, c == QLatin1String("LoyaltyRand") ? 12.125 : (c == QLatin1String("VatRate") || c == QLatin1String("Float")) ? 150.5 + i : (i % 90) + 0.25);
            break;
        default:
            // Credentials carry a quote and an accented letter, PolePort cycles COM1 to COM12,
            // memos get two lines, and other text gets an apostrophe, which checks that quoting
            // survives the statement.
            if (SystemParameters::isCredential(c))
                v.set(c, QStringLiteral("s'%1é").arg(i));
            else if (c == QLatin1String("PolePort"))
                v.set(c, QStringLiteral("COM%1").arg(i % 12 + 1));
            else if (std::any_of(std::begin(memos), std::end(memos), [&](const char *m) { return c == QLatin1String(m); }))
                v.set(c, QStringLiteral("O'Brien %1\nsecond line").arg(i));
            else
                v.set(c, QStringLiteral("O'B%1").arg(i));
        }
    }
    // PType3 is set after the loop and overrides its indexed value. The station folder and a 24×12
    // BMP logo are carried beside the column values.
    v.set(QStringLiteral("PType3"), QStringLiteral("EFT"));
    v.fpPath = QStringLiteral("/srv/fp/");
    QImage logo(24, 12, QImage::Format_RGB32);
    logo.fill(QColor(20, 120, 200));
    QBuffer buffer(&v.logo);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "BMP");
    return v;
}

void expectSame(const QVariant &a, const QVariant &b, const QString &column)
{
    // Float columns are compared within 1e-9, since a stored float may not read back exactly.
    // Every other type must match exactly.
    if (typeOf(column) == schema::ColumnType::Float)
        EXPECT_NEAR(a.toDouble(), b.toDouble(), 1e-9) << column.toStdString();
    else
        EXPECT_EQ(a, b) << column.toStdString();
}

// Fixture around a ParamsPage. The printer list is fixed to two names, and the mailer rule is only
// recorded in mailerRuns, not carried out.
struct Parameters : BackOfficeFixture {
    std::unique_ptr<ParamsPage> page;
    QList<bool> mailerRuns;

    void SetUp() override
    {
        BackOfficeFixture::SetUp();
        // Set before the page is built, so the page works on this station's AdmCfg row.
        Utils::TerminalName = Station;
        // A saved page has at least one payment type: the first, as a shop starts.
        db().exec(QStringLiteral("UPDATE System SET EnPt1 = ?"), {true});
        page = std::make_unique<ParamsPage>(dm);
        page->printerNames = [] { return QStringList{QStringLiteral("Invoices"), QStringLiteral("Labels")}; };
        page->applyMailerRule = [this](bool on) { mailerRuns << on; };
    }
    void TearDown() override
    {
        // The page is destroyed before the dialog hook is cleared and the database torn down.
        page.reset();
        setDialogAnswerHook(nullptr);
        BackOfficeFixture::TearDown();
    }
    QSqlRecord systemRow()
    {
        // Reads the single System row. A failed EXPECT flags a missing row instead of stopping the
        // test.
        QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM System"));
        EXPECT_TRUE(q.next());
        return q.record();
    }
    // Looks up a page control by object name and type.
    template <typename T> T *c(const char *name) { return page->control<T>(QLatin1String(name)); }
    bool save()
    {
        // Earlier notices are cleared, so each save's messages are checked alone. The return value
        // is that of SysSaveBtnClick.
        notices.clear();
        return page->SysSaveBtnClick();
    }
};

TEST_F(Parameters, everyColumnIsStoredAsItsFieldHoldsItAndReadBackThroughThePage)
{
    // A save writes 146 columns. The test stops here first if that number changes.
    ASSERT_EQ(SystemParameters::saveColumns().size(), 146);
    const ParameterValues values = distinctValues();
    QString error;
    // Saves directly through SystemParameters for this station, without the page, so what is
    // stored can be checked before the page reads it.
    ASSERT_TRUE(SystemParameters(db()).save(values, Station, &error)) << error.toStdString();

    const QSqlRecord row = systemRow();
    for (const QString &column : SystemParameters::storedColumns()) {
        const QVariant stored = row.value(column);
        switch (typeOf(column)) {
        case schema::ColumnType::Bit:
            // Bit columns are read through sqlFlag rather than QVariant::toBool.
            EXPECT_EQ(sqlFlag(stored), values.value(column).toBool()) << column.toStdString();
            break;
        case schema::ColumnType::Int:
            EXPECT_EQ(stored.toInt(), values.value(column).toInt()) << column.toStdString();
            break;
        case schema::ColumnType::Float:
            EXPECT_NEAR(stored.toDouble(), values.value(column).toDouble(), 1e-9) << column.toStdString();
            break;
        default:
            // The credentials are kept complemented, every other text as typed, quotes and all.
            EXPECT_EQ(stored.toString(), SystemParameters::isCredential(column) ? InvertBits(values.value(column).toString()) : values.value(column).toString())
                << column.toStdString();
        }
    }
    // The logo bytes are stored unchanged, and the folder goes to this station's AdmCfg row.
    EXPECT_EQ(row.value(QStringLiteral("CompImage")).toByteArray(), values.logo);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT AdmFpPath FROM AdmCfg WHERE AdmName = ?"), {Station}).toString(), QStringLiteral("/srv/fp/"));

    // Through the page: every control shows its column, and saving what it shows changes nothing.
    page->ParametersClick();
    // currentValues reads back what each control holds after ParametersClick loaded it.
    const ParameterValues shown = page->currentValues();
    for (const QString &column : SystemParameters::storedColumns())
        expectSame(shown.value(column), values.value(column), column);
    EXPECT_EQ(shown.fpPath, values.fpPath);
    EXPECT_TRUE(page->hasLogo());
    // A save through the page must succeed with no notice and leave every column as it was. That
    // shows loading and saving through the controls agree.
    ASSERT_TRUE(save()) << texts().join(QLatin1Char('|')).toStdString();
    const QSqlRecord again = systemRow();
    for (const QString &column : SystemParameters::storedColumns())
        expectSame(again.value(column), row.value(column), column);
    // After going through the page, only the logo's size is compared, not its bytes.
    EXPECT_EQ(QImage::fromData(again.value(QStringLiteral("CompImage")).toByteArray()).size(), QSize(24, 12));
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(Parameters, theChecksOfASaveRunInOrderAndStoreNothing)
{
    page->ParametersClick();
    const QSqlRecord before = systemRow();
    const struct {
        std::function<void(Parameters &)> change;
        const char *message;
    } cases[] = {
        {[](Parameters &t) {
             // With no payment type enabled, that check comes first, even though type 4's name is
             // also blank.
             for (const char *box : {"ckEnPt1", "ckEnPt2", "ckEnPt3", "ckEnPt4", "ckEnPt5", "ckEnPt6"})
                 t.c<QCheckBox>(box)->setChecked(false);
             // A name of spaces counts as blank: enabling type 4 next reports its missing
             // description.
             t.c<QLineEdit>("edtPT4")->setText(QStringLiteral("   "));
         },
         "You have to enable AT LEAST 1 payment type"},
        {[](Parameters &t) { t.c<QCheckBox>("ckEnPt4")->setChecked(true); }, "Please enter a description for Payment Type 4"},
        {[](Parameters &t) {
             t.c<QLineEdit>("edtPT4")->setText(QStringLiteral("Voucher"));
             t.c<QCheckBox>("ckEnPt5")->setChecked(true);
             // Type 5 fails the same way once its name is cleared. Type 6, next, has had an empty
             // name all along.
             t.c<QLineEdit>("edtPT5")->clear();
         },
         "Please enter a description for Payment Type 5"},
        {[](Parameters &t) {
             t.c<QCheckBox>("ckEnPt5")->setChecked(false);
             t.c<QCheckBox>("ckEnPt6")->setChecked(true);
         },
         "Please enter a description for Payment Type 6"},
        {[](Parameters &t) {
             t.c<QCheckBox>("ckEnPt6")->setChecked(false);
             // The credential checks come after the payment types. '€' cannot be stored, and the
             // notice names the field.
             t.c<QLineEdit>("edtMailPassword")->setText(QStringLiteral("pass€word"));
         },
         "The E-mail Password holds a character that cannot be stored.\rPlease type it without that character."},
        {[](Parameters &t) {
             t.c<QLineEdit>("edtMailPassword")->setText(QStringLiteral("plain"));
             // With the password fixed, 'ÿ' in the SMS user name is refused with the same kind of
             // notice.
             t.c<QLineEdit>("edtSMSUser")->setText(QStringLiteral("user\u00ff"));
         },
         "The SMS User Name holds a character that cannot be stored.\rPlease type it without that character."},
    };
    for (const auto &step : cases) {
        step.change(*this);
        EXPECT_FALSE(save());
        // texts() holds only this save's message, since save() cleared the notices first.
        EXPECT_EQ(texts(), QStringList{QLatin1String(step.message)});
        ASSERT_FALSE(notices.isEmpty());
        EXPECT_EQ(notices.first().kind, 1);
        EXPECT_FALSE(notices.first().wait) << "an error that closes itself";
    }
    const QSqlRecord after = systemRow();
    // No refused save wrote any column.
    for (int i = 0; i < before.count(); ++i)
        EXPECT_EQ(after.value(i), before.value(i)) << before.fieldName(i).toStdString();

    // Only type 5, with a name: saved. A disabled type with an empty name is fine.
    c<QLineEdit>("edtSMSUser")->setText(QStringLiteral("shop"));
    for (const char *box : {"ckEnPt1", "ckEnPt2", "ckEnPt3", "ckEnPt4", "ckEnPt6"})
        c<QCheckBox>(box)->setChecked(false);
    c<QCheckBox>("ckEnPt5")->setChecked(true);
    c<QLineEdit>("edtPT5")->setText(QStringLiteral("Voucher"));
    c<QLineEdit>("edtPT6")->clear();
    // Type 5 alone, with a name, is enough, and a disabled type 6 with no name passes.
    EXPECT_TRUE(save()) << texts().join(QLatin1Char('|')).toStdString();
    // SMSUserName is stored complemented, so applying InvertBits to the stored text gives back
    // "shop".
    EXPECT_EQ(InvertBits(db().scalar(QStringLiteral("SELECT SMSUserName FROM System")).toString()), QStringLiteral("shop"));
}

TEST_F(Parameters, aRefusedStatementUndoesTheWholeSaveAndThePageKeepsTheInput)
{
    // A trigger refuses AdmCfg rows. Postgres needs a trigger function and covers insert and
    // update, while SQLite raises the abort inline on insert only.
    if (TestDatabase::onPostgres()) {
        db().execDirect(QStringLiteral("CREATE FUNCTION refuse_station() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'station rows are refused'; END; "
                                       "$$ LANGUAGE plpgsql"));
        db().execDirect(QStringLiteral("CREATE TRIGGER refuse_station BEFORE INSERT OR UPDATE ON AdmCfg FOR EACH ROW EXECUTE FUNCTION refuse_station()"));
    } else {
        db().execDirect(QStringLiteral("CREATE TRIGGER refuse_station BEFORE INSERT ON AdmCfg BEGIN SELECT RAISE(ABORT, 'station rows are refused'); END"));
    }
    page->ParametersClick();
    const QSqlRecord before = systemRow();
    c<QDoubleSpinBox>("edtVatRate")->setValue(14);
    c<QLineEdit>("edtCompany1")->setText(QStringLiteral("Joe's Diner"));
    c<QLineEdit>("edtFpPath")->setText(QStringLiteral("/srv/fp/"));
    // Clearing the logo adds one more change that the refusal must undo.
    page->btnImageClearClick();
    EXPECT_FALSE(save());
    ASSERT_EQ(notices.size(), 1);
    // The notice begins with the fixed text and carries the database's own message.
    EXPECT_TRUE(notices.first().text.startsWith(QStringLiteral("The parameters were not saved: nothing has changed.")));
    EXPECT_TRUE(notices.first().text.contains(QStringLiteral("station rows are refused")));
    const QSqlRecord after = systemRow();
    // The System change was undone with the refused AdmCfg write, so every column is as before.
    for (int i = 0; i < before.count(); ++i)
        EXPECT_EQ(after.value(i), before.value(i)) << before.fieldName(i).toStdString();
    // AdmCfg still holds a single row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM AdmCfg")), 1);
    // The page keeps what was typed, so the user can correct it and save again.
    EXPECT_EQ(c<QLineEdit>("edtCompany1")->text(), QStringLiteral("Joe's Diner"));
    EXPECT_DOUBLE_EQ(c<QDoubleSpinBox>("edtVatRate")->value(), 14.0);
}

TEST_F(Parameters, aStationWithoutItsRowGetsOneAndAnotherStationsFolderIsLeftAlone)
{
    // A row for another station already exists. The page shows an empty folder because no row for
    // this station exists yet.
    db().insert(QStringLiteral("AdmCfg"), {{QStringLiteral("AdmName"), QStringLiteral("OFFICE2")}, {QStringLiteral("AdmFpPath"), QStringLiteral("/other/")}});
    page->ParametersClick();
    EXPECT_TRUE(c<QLineEdit>("edtFpPath")->text().isEmpty());
    c<QLineEdit>("edtFpPath")->setText(QStringLiteral("/srv/fp/"));
    ASSERT_TRUE(save());
    c<QLineEdit>("edtFpPath")->setText(QStringLiteral("/srv/fp2/"));
    // The first save inserts this station's row and the second updates it. That leaves one row,
    // holding the later folder, and OFFICE2's folder is unchanged.
    ASSERT_TRUE(save());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM AdmCfg WHERE AdmName = ?"), {Station}), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT AdmFpPath FROM AdmCfg WHERE AdmName = ?"), {Station}).toString(), QStringLiteral("/srv/fp2/"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT AdmFpPath FROM AdmCfg WHERE AdmName = ?"), {QStringLiteral("OFFICE2")}).toString(),
              QStringLiteral("/other/"));
}

TEST_F(Parameters, aSaveRefreshesTheProgramWideCopiesAtOnce)
{
    page->ParametersClick();
    c<QDoubleSpinBox>("edtVatRate")->setValue(14);
    c<QLineEdit>("edtSMTPName")->setText(QStringLiteral("smtp.example.org"));
    c<QLineEdit>("edtMailUserName")->setText(QStringLiteral("shop@example.org"));
    c<QLineEdit>("edtMailPassword")->setText(QStringLiteral("s3cret"));
    c<QLineEdit>("edtScaleDir")->setText(QStringLiteral("/srv/scale"));
    c<QCheckBox>("ckLoyalty")->setChecked(true);
    c<QCheckBox>("ckPLUGen")->setChecked(true);
    c<QComboBox>("cmbDelim")->setCurrentIndex(4);
    c<QComboBox>("cmbSlipPrinter")->setCurrentText(QStringLiteral("Labels"));
    // btnAddMailClick adds a recipient row at index 0, which is filled through the model.
    page->btnAddMailClick();
    page->recipients()->setData(page->recipients()->index(0, 0), QStringLiteral("Owner"));
    page->recipients()->setData(page->recipients()->index(0, 1), QStringLiteral("owner@example.org"));
    ASSERT_TRUE(save());
    EXPECT_DOUBLE_EQ(GlobVars::VatPercent, 14.0);
    // VatFactor is 1 plus the rate over 100: 14 gives 1.14.
    EXPECT_DOUBLE_EQ(GlobVars::VatFactor, 1.14);
    EXPECT_EQ(RepVars::MailHost, QStringLiteral("smtp.example.org"));
    EXPECT_EQ(RepVars::MailFrom, QStringLiteral("shop@example.org"));
    EXPECT_EQ(RepVars::MailPassword, QStringLiteral("s3cret"));
    EXPECT_EQ(GlobVars::ScaleExportFolder, QStringLiteral("/srv/scale"));
    EXPECT_TRUE(GlobVars::LoyaltyEnabled);
    EXPECT_TRUE(GlobVars::AutoPLUEnabled);
    // The delimiter is kept as the combo index, here 4.
    EXPECT_EQ(GlobVars::ExportDelimiterIndex, 4);
    EXPECT_EQ(Utils::SlipPrinterName, QStringLiteral("Labels"));
    EXPECT_EQ(GlobVars::MailNames[0], QStringLiteral("Owner"));
    // The only recipient's address becomes RepVars::MailTo, and its name becomes MailNames[0].
    EXPECT_EQ(RepVars::MailTo, QStringLiteral("owner@example.org"));
}

// A manager reads which mail server, login and SMS login are set; only the passwords stay masked.
TEST_F(Parameters, theMailAndSmsLoginsAreShownAsTheyAreSetAndOnlyThePasswordsMasked)
{
    page->show();
    // The page is shown and active so that the key clicks reach the focused widget as typing.
    QApplication::setActiveWindow(page.get());
    page->ParametersClick();
    const struct {
        const char *name, *typed;
        bool masked;
    } edits[] = {{"edtSMTPName", "mail.fresh-farms.co.za", false}, {"edtMailUserName", "orders@fresh-farms.co.za", false},
                 {"edtMailPassword", "Kq7!mail", true},              {"edtSMSUser", "freshfarms-sms", false},
                 {"edtSMSPassword", "Zx9?sms", true}};
    for (const auto &e : edits) {
        QLineEdit *edit = c<QLineEdit>(e.name);
        ASSERT_NE(edit, nullptr) << e.name;
        edit->setFocus();
        // Keys go to whatever has focus, which checks that each edit takes focus and takes typed
        // text.
        QTest::keyClicks(QApplication::focusWidget(), QLatin1String(e.typed));
    }
    // Focus moves away so the last edit is left before saving.
    c<QLineEdit>("edtCompany1")->setFocus(); // the last one typed is left
    ASSERT_TRUE(save()) << texts().join(QLatin1Char('|')).toStdString();
    // The SMTP column is stored complemented, like the other credentials.
    EXPECT_EQ(InvertBits(systemRow().value(QStringLiteral("SMTP")).toString()), QStringLiteral("mail.fresh-farms.co.za"));
    // The edits are checked twice: as left after the save, and after reloading from the database.
    for (bool reloaded : {false, true}) {
        if (reloaded)
            page->ParametersClick();
        for (const auto &e : edits) {
            SCOPED_TRACE(std::string(e.name) + (reloaded ? " read back" : " saved"));
            QLineEdit *edit = c<QLineEdit>(e.name);
            EXPECT_EQ(edit->text(), QLatin1String(e.typed));
            if (e.masked) {
                EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
                // In password mode, the first two typed characters must not appear anywhere in the
                // displayed text.
                EXPECT_FALSE(edit->displayText().contains(QLatin1String(e.typed).left(2)));
            } else {
                EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
                EXPECT_EQ(edit->displayText(), QLatin1String(e.typed));
            }
        }
    }
}

TEST_F(Parameters, unitsOfMeasureAreCheckedNumberedAndNeverLeftWithoutARow)
{
    page->ParametersClick();
    // The UOM list ends with a blank row for a new unit. Columns 0, 1 and 2 are name, units and
    // abbreviation.
    ParameterList *units = page->units();
    const int rows = units->rowCount();
    const int blank = rows - 1;
    units->setData(units->index(blank, 0), QStringLiteral("Case"));
    units->setData(units->index(blank, 2), QStringLiteral("cs"));
    // A unit with no units count is refused with one notice, and nothing is posted.
    EXPECT_FALSE(units->postPending());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("UOM units cannot be blank")});
    units->setData(units->index(blank, 1), 12);
    EXPECT_TRUE(units->postPending());
    // The new unit's index is one past the highest other index.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT UOMIdx FROM UOM WHERE UOMName = 'Case'")).toInt(),
              db().scalar(QStringLiteral("SELECT MAX(UOMIdx) FROM UOM WHERE UOMName <> 'Case'")).toInt() + 1);
    EXPECT_EQ(units->rowCount(), rows + 1) << "a new blank row follows";

    notices.clear();
    // Stored rows are deleted from the top, each asked with a kind-3 question that this fixture
    // answers yes. The blank row remains.
    while (units->storedRows() > 0)
        ASSERT_TRUE(units->deleteRow(0));
    EXPECT_EQ(notices.first().text, QStringLiteral("Delete this record?"));
    EXPECT_EQ(notices.first().kind, 3);
    EXPECT_EQ(units->rowCount(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UOM")), 0);

    // The blank row left is a new unit: posting it, or saving the page, is refused by its first check.
    notices.clear();
    EXPECT_FALSE(units->postPending());
    // The name is checked before the units, so the blank row fails on its name.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("UOM Name cannot be blank")});
    notices.clear();
    // Saving the page posts the pending row first, so the same refusal stops the save.
    EXPECT_FALSE(page->SysSaveBtnClick());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("UOM Name cannot be blank")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UOM")), 0);
    // Reloading with no unit stored still gives one blank row with the same outcome.
    page->ParametersClick();
    notices.clear();
    EXPECT_FALSE(page->units()->postPending()) << "the same when the page opens on no unit";
    EXPECT_EQ(texts(), QStringList{QStringLiteral("UOM Name cannot be blank")});
}

// Two stations adding a unit at once: each new unit gets its own index.
TEST_F(Parameters, aUnitAnotherStationAddsDuringTheSaveGetsAnIndexOfItsOwn)
{
    page->ParametersClick();
    ParameterList *units = page->units();
    const int blank = units->rowCount() - 1;
    units->setData(units->index(blank, 0), QStringLiteral("Case"));
    units->setData(units->index(blank, 1), 12);
    units->setData(units->index(blank, 2), QStringLiteral("cs"));
    Database other;
    other.open(testDb.params(), QStringLiteral("OFFICE2"));
    // While this save is under way, another connection adds "Crate" with an index one past the
    // highest. ran() confirms it happened.
    OtherStation meanwhile(db(), {QStringLiteral("BEGIN"), QStringLiteral("INSERT INTO UOM")}, [&] {
        const int next = other.scalar(QStringLiteral("SELECT COALESCE(MAX(UOMIdx), 0) + 1 FROM UOM")).toInt();
        other.insert(QStringLiteral("UOM"), {{QStringLiteral("UOMName"), QStringLiteral("Crate")}, {QStringLiteral("UOMUnits"), 24},
                                             {QStringLiteral("UOMIdx"), next}});
    });
    EXPECT_TRUE(units->postPending());
    EXPECT_TRUE(meanwhile.ran());
    // The number of distinct indexes equals the number of rows, so no two units share an index.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT UOMIdx) FROM UOM")), count(QStringLiteral("SELECT COUNT(*) FROM UOM")));
}

struct ParametersAnsweringNo : Parameters {
    // Answers no to every kind-3 question, the delete questions, and yes to anything else.
    bool answerNotice(const NotifyRequest &r) override { return r.kind != 3; }
};

TEST_F(ParametersAnsweringNo, theListsAskBeforeDeletingAndNoKeepsTheRow)
{
    db().insert(QStringLiteral("PettyReason"), {{QStringLiteral("PDesc"), QStringLiteral("Milk")}});
    db().insert(QStringLiteral("OCReason"), {{QStringLiteral("ODesc"), QStringLiteral("Too slow")}});
    db().insert(QStringLiteral("MailAddy"), {{QStringLiteral("MailName"), QStringLiteral("Owner")}, {QStringLiteral("MailAddy"), QStringLiteral("o@x.org")}});
    page->ParametersClick();
    // deleteRow returns false when its question is answered no.
    EXPECT_FALSE(page->petty()->deleteRow(0));
    EXPECT_FALSE(page->cancelReasons()->deleteRow(0));
    page->btnDelMAilClick();
    // Each list asks with its own question text.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Delete this Petty Cash reason?"), QStringLiteral("Delete this Order Cancel reason?"),
                                    QStringLiteral("Delete this email address?")}));
    // All three rows remain after the three refused deletions.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PettyReason")) + count(QStringLiteral("SELECT COUNT(*) FROM OCReason")) +
                  count(QStringLiteral("SELECT COUNT(*) FROM MailAddy")),
              3);
}

TEST_F(Parameters, theRecipientListTakesTenAndListRowsAreWrittenWhenLeftOrSaved)
{
    for (int i = 0; i < 10; ++i)
        db().insert(QStringLiteral("MailAddy"), {{QStringLiteral("MailName"), QStringLiteral("R%1").arg(i)}, {QStringLiteral("MailAddy"), QStringLiteral("r%1@x.org").arg(i)}});
    page->ParametersClick();
    EXPECT_EQ(page->recipients()->rowCount(), 10);
    page->btnAddMailClick();
    // Ten recipients fill the list. Adding an eleventh does nothing and raises no notice.
    EXPECT_EQ(page->recipients()->rowCount(), 10) << "an eleventh is refused without a word";
    EXPECT_TRUE(notices.isEmpty());

    // A reason typed but not yet left is kept by Save; Exit drops one.
    ParameterList *petty = page->petty();
    // A reason typed into row 0, never left, is posted by the save.
    petty->setData(petty->index(0, 0), QStringLiteral("Staff meal"));
    ASSERT_TRUE(save());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PettyReason WHERE PDesc = 'Staff meal'")), 1);
    page->ParametersClick();
    petty->setData(petty->index(1, 0), QStringLiteral("Tips"));
    // After reloading, the reason typed into the blank row is dropped by SysCancelBtnClick, so one
    // reason remains.
    page->SysCancelBtnClick();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PettyReason")), 1);
}

TEST_F(Parameters, theFooterMemosKeepTheirNumberOfLines)
{
    page->ParametersClick();
    auto *footer = c<QPlainTextEdit>("memFooter");
    footer->setPlainText(QStringLiteral("1\n2\n3\n4\n5"));
    // The footer keeps at most five lines, so a sixth appended line is dropped.
    footer->appendPlainText(QStringLiteral("6"));
    EXPECT_EQ(footer->toPlainText(), QStringLiteral("1\n2\n3\n4\n5"));
    auto *extended = c<QPlainTextEdit>("memExtFooter");
    extended->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12"));
    // The extended footer keeps ten lines, dropping 11 and 12 from the end.
    EXPECT_EQ(extended->document()->blockCount(), 10);
    EXPECT_EQ(extended->toPlainText().split(QLatin1Char('\n')).last(), QStringLiteral("10"));
}

TEST_F(Parameters, theBoxesEnableTheControlsThatDependOnThem)
{
    page->ParametersClick();
    const struct {
        const char *box;
        const char *dependent;
    } rules[] = {
        {"chkUsePole", "cmbPolePort"}, {"chkUsePole", "edtPoleL2"}, {"chkRetWarn", "rdWarnOpts"}, {"chkKeyCode", "edtKC1"},
        {"chkFoneOrd", "grpTakeaway"}, {"rdLayby", "grpLayby"},
    };
    // Clearing each box disables its dependent control and checking it enables it again.
    for (const auto &r : rules) {
        c<QCheckBox>(r.box)->setChecked(false);
        EXPECT_FALSE(page->control(QLatin1String(r.dependent))->isEnabled()) << r.dependent;
        c<QCheckBox>(r.box)->setChecked(true);
        EXPECT_TRUE(page->control(QLatin1String(r.dependent))->isEnabled()) << r.dependent;
    }
    c<QCheckBox>("ckLoyalty")->click();
    // The loyalty field is shown only while loyalty is checked.
    EXPECT_EQ(c<QCheckBox>("ckLoyalty")->isChecked(), !page->control(QStringLiteral("edtLoyalRand"))->isHidden());
    page->findChild<QAbstractButton *>(QStringLiteral("rdBarcodeType1"))->setChecked(true);
    // Barcode type 1 labels its field "Price", and the printer combo lists the two fixed printer
    // names.
    EXPECT_EQ(c<QLabel>("lblBCType")->text(), QStringLiteral("Price"));
    EXPECT_EQ(c<QComboBox>("cmbBCPrinter")->count(), 2);
    // The page has nine tabs, with Company Info last.
    EXPECT_EQ(page->ParameterPage->count(), 9);
    EXPECT_EQ(page->ParameterPage->tabText(8), QStringLiteral("Company Info"));
}

TEST_F(Parameters, theLogoIsStoredAsABitmapOrClearedAndTheFolderButtonsPickAFolder)
{
    const QString picture = QDir(folder.path()).filePath(QStringLiteral("logo.png"));
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.save(picture);
    // The file chooser is replaced, so the load button takes this picture without opening a
    // dialog.
    page->chooseLogoFile = [&] { return picture; };
    page->ParametersClick();
    page->btnImageLoadClick();
    ASSERT_TRUE(save());
    const QByteArray stored = systemRow().value(QStringLiteral("CompImage")).toByteArray();
    // The PNG is stored converted to BMP, starting with "BM", at its 40×20 size.
    EXPECT_TRUE(stored.startsWith("BM"));
    EXPECT_EQ(QImage::fromData(stored).size(), QSize(40, 20));

    page->ParametersClick();
    page->btnImageClearClick();
    ASSERT_TRUE(save());
    // Clearing stores empty bytes, and the reloaded page reports no logo.
    EXPECT_TRUE(systemRow().value(QStringLiteral("CompImage")).toByteArray().isEmpty());
    page->ParametersClick();
    EXPECT_FALSE(page->hasLogo());

    // The folder button opens TfrmDirectory, whose caption names the second backup folder.
    // Accepting with the test folder fills edtDirectory2.
    setDialogAnswerHook([&](QDialog &dialog) {
        auto &picker = static_cast<TfrmDirectory &>(dialog);
        EXPECT_EQ(picker.lblCaption->text(), QStringLiteral("Select the 2nd Backup directory"));
        picker.setCurrentFolder(folder.path());
        return int(QDialog::Accepted);
    });
    page->findChild<QPushButton *>(QStringLiteral("btn_edtDirectory2"))->click();
    EXPECT_EQ(c<QLineEdit>("edtDirectory2")->text(), folder.path());
}

} // namespace
