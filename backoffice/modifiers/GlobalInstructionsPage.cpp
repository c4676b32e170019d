/*
 * Edits the in-order general instructions in a grid and the fixed global kitchen lines in a form.
 * The grid is rebuilt from the stored instructions each time, plus one blank row for a new entry.
 * A cell edit stores that row at once and then queues a rebuild. The kitchen lines are stored only
 * on Exit, and the page leaves only if that store succeeds.
 */
#include "GlobalInstructionsPage.h"

#include "common/ColumnEdits.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/widgets/GridCells.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

GlobalInstructionsPage::GlobalInstructionsPage(Database &db, QWidget *parent) : QWidget(parent), m_rules(db)
{
    setObjectName(QStringLiteral("GlobalInstrPage"));
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("In-Order General Instruction (max 25 characters)"), this));
    // The columns are description, charge and a Del button for stored rows.
    m_grid = new QTableWidget(0, 3, this);
    limitColumnEdits(m_grid, u"GenInstruct", {{0, u"InDesc"}});
    m_grid->setObjectName(QStringLiteral("grdGenInstr"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Instruction"), QStringLiteral("Charge"), QString()});
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_grid->verticalHeader()->hide();
    left->addWidget(m_grid);
    layout->addLayout(left, 1);
    auto *box = new QGroupBox(QStringLiteral("Global Kitchen Instructions"), this);
    auto *form = new QFormLayout(box);
    for (int i = 0; i < Modifiers::GlobalLineCount; ++i) {
        m_lines[size_t(i)] = new QLineEdit(box);
        m_lines[size_t(i)]->setObjectName(QStringLiteral("G%1").arg(i + 1));
        // Each kitchen line accepts at most 30 characters in the editor.
        m_lines[size_t(i)]->setMaxLength(30);
        form->addRow(QString::number(i + 1), m_lines[size_t(i)]);
    }
    auto *exit = new QPushButton(QStringLiteral("Exit"), box);
    form->addRow(exit);
    layout->addWidget(box, 1);
    connect(m_grid, &QTableWidget::cellChanged, this, &GlobalInstructionsPage::edited);
    connect(exit, &QPushButton::clicked, this, &GlobalInstructionsPage::cxButton14Click);
}

void GlobalInstructionsPage::showPage()
{
    loadInstructions();
    QStringList lines;
    // Lines the store did not return show as empty, through value(i).
    showingDbErrors([&] { lines = m_rules.globalLines(); });
    for (int i = 0; i < Modifiers::GlobalLineCount; ++i)
        m_lines[size_t(i)]->setText(lines.value(i));
}

void GlobalInstructionsPage::loadInstructions()
{
    // Setting items below raises cellChanged. The flag stops edited() from storing them, and the
    // scope guard clears it on every way out.
    m_filling = true;
    const auto filled = qScopeGuard([this] { m_filling = false; });
    m_list.clear();
    showingDbErrors([&] { m_list = m_rules.instructions(); });
    // The blank last row has id 0 and TDM::NewInstrAmt as its amount. Its charge cell shows empty
    // and it gets no Del button.
    m_list << Modifiers::Instruction{0, QString(), TDM::NewInstrAmt};
    m_grid->setRowCount(int(m_list.size()));
    for (int r = 0; r < m_list.size(); ++r) {
        m_grid->setItem(r, 0, new QTableWidgetItem(m_list[r].desc));
        auto *amount = new QTableWidgetItem(m_list[r].id ? QString::number(m_list[r].amount, 'f', 2) : QString());
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(r, 1, amount);
        if (m_list[r].id) {
            auto *del = new QToolButton(m_grid);
            del->setText(QStringLiteral("Del"));
            // Captures the row index. It stays valid because every reload rebuilds these buttons.
            connect(del, &QToolButton::clicked, this, [this, r] { deleteRow(r); });
            m_grid->setCellWidget(r, 2, del);
        }
    }
}

void GlobalInstructionsPage::edited(int row, int column)
{
    if (m_filling || row < 0 || row >= m_list.size())
        return;
    Modifiers::Instruction i = m_list[row];
    if (column == 0)
        i.desc = m_grid->item(row, 0)->text();
    else if (column == 1)
        i.amount = typedNumber(m_grid->item(row, 1)->text(), NumberField::money(QStringLiteral("Charge"), NumberField::Sign::Any)).value_or(i.amount);
    showingDbErrors([&] { m_rules.storeInstruction(i); });
    // The rebuild is queued, so the grid is not replaced while its own cellChanged handler is
    // still running.
    QMetaObject::invokeMethod(this, &GlobalInstructionsPage::loadInstructions, Qt::QueuedConnection);
}

void GlobalInstructionsPage::deleteRow(int row)
{
    // The blank new-entry row, with id 0, cannot be deleted, and nothing happens unless the user
    // confirms.
    if (row < 0 || row >= m_list.size() || m_list[row].id == 0 || !ShowNotify(QStringLiteral("Delete this record?"), 3, 2, true))
        return;
    const qint64 id = m_list[row].id;
    showingDbErrors([&] { m_rules.deleteInstruction(id); });
    loadInstructions();
}

void GlobalInstructionsPage::cxButton14Click()
{
    QStringList lines;
    for (QLineEdit *e : m_lines)
        lines << e->text();
    // On a database error the page stays open, so the typed lines are kept.
    if (showingDbErrors([&] { m_rules.storeGlobalLines(lines); }))
        emit exitRequested();
}
