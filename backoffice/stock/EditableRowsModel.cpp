/*
 * Makes chosen columns of a RowsModel editable by giving each one a writer. setData turns the
 * typed value into a number or a string and hands it to the writer; only when the writer accepts
 * does setValueAt change the shown row. ChoiceDelegate lets such a cell be picked from a fixed
 * list through a combo box.
 */
#include "EditableRowsModel.h"

#include "backoffice/widgets/GridCells.h"

#include <QComboBox>

void EditableRowsModel::setEditable(int column, Writer writer, NumberField::Sign sign)
{
    m_writers.insert(column, std::move(writer));
    m_signs.insert(column, sign);
}

NumberField EditableRowsModel::numberField(int column) const
{
    const Column &c = m_columns[column];
    // A column given no sign takes NotNegative; Quantity columns use the quantity rule and every
    // other kind uses the money rule.
    const NumberField::Sign sign = m_signs.value(column, NumberField::Sign::NotNegative);
    return c.kind == Column::Quantity ? NumberField::quantity(c.heading, sign) : NumberField::money(c.heading, sign);
}

static bool isNumberKind(RowsModel::Column::Kind kind)
{
    return kind == RowsModel::Column::Amount || kind == RowsModel::Column::Money || kind == RowsModel::Column::Quantity;
}

QVariant EditableRowsModel::data(const QModelIndex &index, int role) const
{
    // Only editable number columns get the edit text with their decimals; everything else is the
    // base model's value.
    if (role == Qt::EditRole && index.isValid() && m_writers.contains(index.column()) && isNumberKind(m_columns[index.column()].kind))
        return numberEditText(RowsModel::data(index, role), numberField(index.column()).decimals);
    return RowsModel::data(index, role);
}

void EditableRowsModel::setValueAt(int row, const QString &field, const QVariant &value)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // Fields match without regard to case, and only the first match is written; an unknown field
    // or a row out of range changes nothing.
    for (int f = 0; f < m_fields.size(); ++f) {
        if (m_fields[f].compare(field, Qt::CaseInsensitive) != 0)
            continue;
        m_rows[row][f] = value;
        // Every column that shows this field is told it changed, since more than one column may
        // show the same field.
        for (int c = 0; c < m_columns.size(); ++c)
            if (m_columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
                emit dataChanged(index(row, c), index(row, c));
        return;
    }
}

Qt::ItemFlags EditableRowsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = RowsModel::flags(index);
    if (index.isValid() && !m_readOnly && m_writers.contains(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool EditableRowsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Refused when the model is read-only or when the column has no writer.
    if (role != Qt::EditRole || !index.isValid() || m_readOnly)
        return false;
    const auto writer = m_writers.constFind(index.column());
    if (writer == m_writers.constEnd())
        return false;
    const Column &column = m_columns[index.column()];
    QVariant typed = value;
    if (isNumberKind(column.kind)) {
        // A refused number returns false before the writer runs, so nothing is stored.
        const std::optional<double> number = typedNumber(value, numberField(index.column()));
        if (!number)
            return false;
        typed = *number;
    } else {
        typed = value.toString();
    }
    // When the writer returns false, the old value stays shown.
    if (!(*writer)(index.row(), typed))
        return false;
    setValueAt(index.row(), column.field, typed);
    return true;
}

QWidget *ChoiceDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new QComboBox(parent);
    box->addItems(m_choices);
    return box;
}

void ChoiceDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    // A value that is not among the choices makes indexOf give -1, which std::max turns into the
    // first choice.
    box->setCurrentIndex(std::max(0, int(m_choices.indexOf(index.data(Qt::EditRole).toString()))));
}

void ChoiceDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
}
