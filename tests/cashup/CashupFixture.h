#pragma once
// A started-up back-office database on this run's engine, a pinned clock, a printer that records its jobs
// and an answer hook that records every question and message.

#include "common/GlobVars.h"
#include "common/RawPrint.h"
#include "common/RepVars.h"
#include "common/Utils.h"
#include "tests/support/BackOfficeFixture.h"
#include "tests/support/QStringPrinter.h"

#include <QSqlQuery>
#include <functional>
#include <memory>
#include <ostream>

// Readable failures: QString values print as text.

struct CashupFixture : BackOfficeFixture {
    std::shared_ptr<FakeRawPrinter> fakePrinter = std::make_shared<FakeRawPrinter>();
    TRawPrint raw{nullptr, fakePrinter};
    std::function<bool(const NotifyRequest &)> answer = [](const NotifyRequest &) { return true; };
    QDateTime clock{QDate(2026, 5, 10), QTime(21, 30, 15)};

    CashupFixture() : BackOfficeFixture(QStringLiteral("OFFICE1")) {}

    void SetUp() override
    {
        RepVars::reset();
        Utils::reset();
        BackOfficeFixture::SetUp();
        if (HasFatalFailure())
            return;
        dm.Now = [this] { return clock; };
        dm.StationName = QStringLiteral("OFFICE1");
        GlobVars::CompanyName = QStringLiteral("Marqueta Deli");
        GlobVars::CurrentUser = QStringLiteral("Manager");
        GlobVars::SlipFeedLines = 2;
        Utils::SlipPrinterName = QStringLiteral("Invoices");
        dm.DBConnect.exec(QStringLiteral("UPDATE System SET TradeDate = ?"), {QDate(2026, 5, 10).startOfDay()});
        notices.clear();
    }
    bool answerNotice(const NotifyRequest &r) override { return answer(r); }

    QStringList column(const QString &sql, const QVariantList &values = {})
    {
        QStringList out;
        QSqlQuery q = db().exec(sql, values);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    QStringList noticeTexts() const { return texts(); }
    // The lines of each finished job, as the printer received them (tokens expanded).
    QByteArray expanded(const QStringList &lines) const
    {
        QByteArray out;
        for (const QString &line : lines)
            if (!line.isEmpty())
                out += TRawPrint::ExpandLine(false, line);
        return out;
    }
};
