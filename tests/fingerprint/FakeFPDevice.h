#pragma once
// A reader the tests drive: a finger is a name, its template the bytes "finger:<name>", and a touch
// matches every gallery template of that finger, in gallery order.

#include "backoffice/foundation/FPDevice.h"

#include <QImage>
#include <QStringList>

class FakeFPDevice : public FPDevice
{
public:
    int readers = 1;
    QString description = QStringLiteral("Fingerprint Scanner, U.are.U 4500 Fingerprint Reader");
    int stages = 4;
    enum class Op { None, Match, Enrol };
    Op op = Op::None;
    QVector<QByteArray> gallery;
    int stagesDone = 0;
    QStringList started; // "match <n>" and "enrol", in order

    static QByteArray templateOf(const QString &finger) { return "finger:" + finger.toUtf8(); }

    int readerCount() const override { return readers; }
    QString readerDescription() const override { return readers ? description : QString(); }
    int enrolStages() const override { return stages; }
    void startMatch(const QVector<QByteArray> &g) override
    {
        op = Op::Match;
        gallery = g;
        started << QStringLiteral("match %1").arg(g.size());
    }
    void startEnrol() override
    {
        op = Op::Enrol;
        stagesDone = 0;
        started << QStringLiteral("enrol");
    }
    void stopCapture() override { op = Op::None; }

    // One touch of the finger: touched, captured, then what the running capture makes of it, then gone.
    void touch(const QString &finger)
    {
        emit fingerTouched();
        QImage picture(60, 70, QImage::Format_Grayscale8);
        picture.fill(200);
        emit captured(picture);
        const Op running = op;
        if (running == Op::Match) {
            op = Op::None;
            QVector<int> hits;
            for (int i = 0; i < gallery.size(); ++i)
                if (gallery[i] == templateOf(finger))
                    hits << i;
            emit matched(hits);
        } else if (running == Op::Enrol) {
            ++stagesDone;
            emit enrolStage(stagesDone);
            if (stagesDone >= stages) {
                op = Op::None;
                emit enrolled(templateOf(finger));
            }
        }
        emit fingerGone();
    }
    void failEnrolment()
    {
        op = Op::None;
        emit enrolFailed(QStringLiteral("The samples did not agree"));
    }
    void unplug()
    {
        readers = 0;
        const bool busy = op != Op::None;
        op = Op::None;
        emit readerRemoved();
        if (busy)
            emit captureFailed(QStringLiteral("The reader was removed"));
    }
    void plug()
    {
        readers = 1;
        emit readerAdded();
    }
};
