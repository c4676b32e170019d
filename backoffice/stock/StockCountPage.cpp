/*
 * Builds the stock count page and drives it through StockOperations. start loads the stock point
 * names, clears this station's earlier count entries, fills the department list and resets every
 * control. The point buttons change the counted point and the grid heading, while the department
 * choice and the search reload the grid from countList or countSearch. Each count edited in the
 * grid is stored at once through setCount. Save passes the point, its name and the header fields
 * to applyCount, then moves focus to whichever field it reports missing. m_point indexes both
 * m_names and m_points.
 */
#include "StockCountPage.h"

#include "PageParts.h"
#include "common/ColumnEdits.h"
#include "common/GlobVars.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

StockCountPage::StockCountPage(Database &db, QWidget *parent) : QWidget(parent), m_db(db), m_ops(db)
{
    auto *layout = new QVBoxLayout(this);
    PageParts::addTitle(layout, this, QStringLiteral("Stock Count"), QStringLiteral("Capture the counted quantities of one stock point"));

    auto *top = new QHBoxLayout;
    auto *pointBox = new QGroupBox(QStringLiteral("Stock Point"), this);
    auto *pointLayout = new QVBoxLayout(pointBox);
    auto *pointGroup = new QButtonGroup(this);
    // One radio button is made per stock point; start later sets each button's text and shows only
    // the named points.
    for (int i = 0; i < StockPoints::Count; ++i) {
        auto *b = new QRadioButton(pointBox);
        // Index 0 is rdWarehouse and the others are rdSPoint1, rdSPoint2 and so on.
        b->setObjectName(i == 0 ? QStringLiteral("rdWarehouse") : QStringLiteral("rdSPoint%1").arg(i));
        pointGroup->addButton(b, i);
        pointLayout->addWidget(b);
        m_points[size_t(i)] = b;
        // i is captured by value, so each button reports its own index.
        connect(b, &QRadioButton::clicked, this, [this, i] { rdWarehouseClick(i); });
    }
    top->addWidget(pointBox);

    auto *deptBox = new QGroupBox(QStringLiteral("Departments"), this);
    auto *deptLayout = new QVBoxLayout(deptBox);
    rdAllDept = new QRadioButton(QStringLiteral("All Departments"), deptBox);
    rdAllDept->setObjectName(QStringLiteral("rdAllDept"));
    rdSpecDept = new QRadioButton(QStringLiteral("Select Department"), deptBox);
    rdSpecDept->setObjectName(QStringLiteral("rdSpecDept"));
    cmbDeptList = new QComboBox(deptBox);
    cmbDeptList->setObjectName(QStringLiteral("cmbDeptList"));
    deptLayout->addWidget(rdAllDept);
    deptLayout->addWidget(rdSpecDept);
    deptLayout->addWidget(cmbDeptList);
    deptLayout->addStretch(1);
    top->addWidget(deptBox);

    auto *details = new QGroupBox(QStringLiteral("Count"), this);
    auto *form = new QFormLayout(details);
    edtCountName = new QLineEdit(details);
    edtCountName->setObjectName(QStringLiteral("edtCountName"));
    // Bounded by StkTakeHead.StMDept, the column applyCount writes the count name into.
    limitToColumn(edtCountName, u"StkTakeHead", u"StMDept");
    edtCountedBy = new QLineEdit(details);
    edtCountedBy->setObjectName(QStringLiteral("edtCountedBy"));
    limitToColumn(edtCountedBy, u"StkTakeHead", u"StMCountBy");
    edtCapturedBy = PageParts::shownField(details, QStringLiteral("edtCapturedBy"));
    form->addRow(QStringLiteral("Stock Count Name"), edtCountName);
    form->addRow(QStringLiteral("Counted by"), edtCountedBy);
    form->addRow(QStringLiteral("Captured by"), edtCapturedBy);
    top->addWidget(details, 1);
    layout->addLayout(top);

    auto *searchRow = new QHBoxLayout;
    edtStkTakeSrch = new QLineEdit(this);
    edtStkTakeSrch->setObjectName(QStringLiteral("edtStkTakeSrch"));
    edtStkTakeSrch->setClearButtonEnabled(true);
    edtStkTakeSrch->setPlaceholderText(QStringLiteral("Search description or code"));
    searchRow->addWidget(new QLabel(QStringLiteral("Search"), this));
    searchRow->addWidget(edtStkTakeSrch, 1);
    layout->addLayout(searchRow);

    m_model = new EditableRowsModel(this);
    m_model->setColumns({{QStringLiteral("StkDesc"), QStringLiteral("Description")},
                         {QStringLiteral("StkDept"), QStringLiteral("Department")},
                         {QStringLiteral("StkTake1"), QString(), RowsModel::Column::Quantity}});
    // A typed count goes straight to StationWork under the row's Stock.ID, and the model receives
    // the result of showingDbErrors.
    m_model->setEditable(CountColumn, [this](int row, const QVariant &value) {
        return showingDbErrors([&] { m_ops.setCount(m_model->keyAt(row), value.toDouble()); });
    });
    m_view = PageParts::grid(this, m_model, QStringLiteral("grdStkTake"), DescColumn);
    layout->addWidget(m_view, 1);

    cxButton9 = PageParts::button(this, QStringLiteral("Save"), QStringLiteral("cxButton9"));
    m_exit = PageParts::button(this, QStringLiteral("Exit"), QStringLiteral("cxButton8"));
    layout->addLayout(PageParts::buttonRow({cxButton9}, m_exit));

    connect(rdAllDept, &QRadioButton::clicked, this, &StockCountPage::rdAllDeptClick);
    // Both department buttons share one slot, which reads rdSpecDept to decide.
    connect(rdSpecDept, &QRadioButton::clicked, this, &StockCountPage::rdAllDeptClick);
    connect(cmbDeptList, &QComboBox::activated, this, &StockCountPage::cmbDeptListPropertiesCloseUp);
    connect(edtStkTakeSrch, &QLineEdit::textChanged, this, &StockCountPage::edtStkTakeSrchKeyUp);
    connect(cxButton9, &QPushButton::clicked, this, &StockCountPage::cxButton9Click);
    connect(m_exit, &QPushButton::clicked, this, &StockCountPage::cxButton8Click);
}

QString StockCountPage::countedPointName() const
{
    return m_names[size_t(m_point)];
}

bool StockCountPage::start()
{
    // Only named points are offered; with none there is nothing to count yet, and nothing is reset.
    if (!showingDbErrors([&] { m_names = StockPoints::names(m_db); }))
        return false;
    const QVector<StockPoints::Choice> named = StockPoints::namedPoints(m_names);
    if (named.isEmpty()) {
        ShowNotify(StockPoints::NoNamedPointText, 1, 1, true);
        return false;
    }
    // Runs only after the named-point check, so a start refused for lack of named points leaves
    // the earlier count entries in place.
    if (!m_ops.startCount())
        return false;
    const bool ok = showingDbErrors([&] {
        cmbDeptList->clear();
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT DeptName FROM Dept ORDER BY DeptName"));
        while (q.next())
            cmbDeptList->addItem(q.value(0).toString());
        m_db.throwIfReadFailed(q);
    });
    if (!ok)
        return false;
    // Unnamed points are both disabled and hidden, which keeps them out of reach of a click.
    for (int i = 0; i < StockPoints::Count; ++i) {
        const bool named = StockPoints::isNamed(m_names[size_t(i)]);
        m_points[size_t(i)]->setText(m_names[size_t(i)]);
        m_points[size_t(i)]->setEnabled(named);
        m_points[size_t(i)]->setVisible(named);
    }
    // The counted point defaults to the first choice namedPoints returns.
    m_point = named.first().index;
    m_points[size_t(m_point)]->setChecked(true);
    m_model->setHeading(CountColumn, countedPointName());
    rdAllDept->setChecked(true);
    cmbDeptList->setEnabled(false);
    cmbDeptList->setCurrentIndex(-1);
    edtCapturedBy->setText(GlobVars::CurrentUser);
    edtCountName->clear();
    edtCountedBy->clear();
    {
        // Blocked so that clearing the search does not fire edtStkTakeSrchKeyUp, which would load
        // the unfiltered search list just before reload loads the department list.
        const QSignalBlocker block(edtStkTakeSrch);
        edtStkTakeSrch->clear();
    }
    reload();
    return true;
}

void StockCountPage::rdWarehouseClick(int point)
{
    // An out-of-range index is ignored, leaving m_point unchanged.
    if (point < 0 || point >= StockPoints::Count)
        return;
    m_point = point;
    m_points[size_t(point)]->setChecked(true);
    m_model->setHeading(CountColumn, countedPointName());
}

void StockCountPage::rdAllDeptClick()
{
    cmbDeptList->setEnabled(rdSpecDept->isChecked());
    reload();
}

void StockCountPage::reload()
{
    // After start the combo has no selection (index -1), so choosing "Select Department" before
    // picking one gives empty text, and countList then filters on no department.
    const QString dept = rdSpecDept->isChecked() ? cmbDeptList->currentText() : QString();
    showingDbErrors([&] { m_model->load(m_db, m_ops.countList(dept)); });
}

void StockCountPage::edtStkTakeSrchKeyUp()
{
    // The search result replaces the department list: countSearch ignores both the department and
    // StkSCount, and text shorter than three characters lists every item.
    showingDbErrors([&] { m_model->load(m_db, m_ops.countSearch(edtStkTakeSrch->text())); });
}

void StockCountPage::cxButton9Click()
{
    // Commits any cell still being edited, so its count is stored before applyCount reads the
    // entries.
    PageParts::commitEdit(m_view);
    const StockOperations::CountResult r = m_ops.applyCount(m_point, countedPointName(), edtCountName->text(), edtCountedBy->text());
    if (r.focus == StockOperations::CountField::Name)
        edtCountName->setFocus();
    else if (r.focus == StockOperations::CountField::CountedBy)
        edtCountedBy->setFocus();
    // The page asks to close only after the count was committed; a refusal or a declined question
    // keeps it open.
    if (r.applied)
        emit exitRequested();
}
