#pragma once
// TfrmA5Invoice and TfrmA5CashInvoice: the "TAX INVOICE" of one past sale on an A4 page, for an account
// customer (headed by the debtor's name, address, terms, limit, balance and credit left) and for a cash
// sale (headed "Cash"). The company's name, address lines and logo head every page; a row per invoice
// line with its code, description, quantity, unit price and total; the invoice total, its VAT and the
// item count close it. Lines whose code is "@!" never print; a sub-line (code " ") prints indented.
//
//     TfrmA5Invoice form;
//     form.ReportInvoiceNo = QString::number(invNo);
//     form.DebtorAcc = account;
//     form.IsCopy = true;
//     previewReport(form.prepare(db));

#include "backoffice/reports/ReportForm.h"

#include <QVariantMap>

class TfrmA5Invoice : public TReportForm
{
public:
    QString ReportInvoiceNo; // the invoice number
    QString DebtorAcc;       // the debtor whose details head the account invoice (empty: an empty block)
    bool IsCopy = false;     // show "*** COPY ***"

    QString reportTitle() const override { return QStringLiteral("Full Invoice"); }

    // What the last prepare read: the invoice's head row and the debtor (empty maps when none).
    const QVariantMap &head() const { return m_head; }
    const QVariantMap &client() const { return m_client; }

    // "VAT @15.00% included: 15.00" and "Number of Items: 3" of the head row.
    QString vatLabel() const;
    QString itemsLabel() const;

protected:
    virtual bool cashInvoice() const { return false; }
    void compute(const Database &db) override;
    void build(StandardReport &report) override;

private:
    QVariantMap m_head;
    QVariantMap m_client;
    ReportData m_lines;
};

class TfrmA5CashInvoice : public TfrmA5Invoice
{
protected:
    bool cashInvoice() const override { return true; }
};

// The copy mark's colour.
inline const QColor CopyMarkColour(225, 73, 0);
// The shade of every other row.
inline const QColor InvoiceShade(238, 238, 238);

// A quantity as the invoices print it: whole numbers without decimals, others with what they need.
QString invoiceQuantityText(double qty);
