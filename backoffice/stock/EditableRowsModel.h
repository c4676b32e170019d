#pragma once
// A grid of query rows with some columns edited in place: each edit goes to its writer at once (the work
// columns of the stock, tender and production grids are stored as they are typed), and the grid shows
// the new value only when the writer took it.
//
//     model->setColumns({{"StkDesc", "Description"}, {"StkTake1", "Count", RowsModel::Column::Quantity}});
//     model->setEditable(1, [&](int row, const QVariant &value) { ops.setCount(model->keyAt(row), value.toDouble()); return true; });
//
// Number columns are edited as text with their decimals (three for a quantity, two for an amount) and
// take what the bounded number rule takes, not below 0 unless the column is signed; a refusal is shown
// and nothing is written.

#include "backoffice/catalogue/CatalogueModels.h"
#include "common/NumberFormat.h"

#include <QHash>
#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>

class EditableRowsModel : public RowsModel
{
    Q_OBJECT
public:
    // Stores the value of the row; false when it was refused or failed (the grid keeps the old value).
    using Writer = std::function<bool(int row, const QVariant &value)>;

    explicit EditableRowsModel(QObject *parent = nullptr) : RowsModel(parent) {}

    void setEditable(int column, Writer writer, NumberField::Sign sign = NumberField::Sign::NotNegative);
    // The rule a number column's typed values go through.
    NumberField numberField(int column) const;
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool readOnly() const { return m_readOnly; }
    // Changes a shown value without a write (after the rules changed the row themselves).
    void setValueAt(int row, const QString &field, const QVariant &value);
    // Rows as they stand, field by field of the statement.
    const QStringList &fields() const { return m_fields; }

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QHash<int, Writer> m_writers;
    QHash<int, NumberField::Sign> m_signs;
    bool m_readOnly = false;
};

// A cell chosen from a fixed list (the adjustment's "+" and "-").
class ChoiceDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    ChoiceDelegate(const QStringList &choices, QObject *parent) : QStyledItemDelegate(parent), m_choices(choices) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QStringList m_choices;
};
