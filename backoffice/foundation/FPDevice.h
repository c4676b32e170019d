#pragma once
// What the fingerprint reader form needs of a reader, whatever drives it: how many readers there are
// and what the first is called, one capture matched against a gallery of templates, and an enrolment
// in stages that ends in a template. Everything is reported by signals on the user-interface thread.
//
// A template is the reader's own bytes; the store keeps them as they come. The libfprint reader
// (FPLibfprint.h) is the real one; tests drive a fake.

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QVector>

class FPDevice : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~FPDevice() override = default;

    virtual int readerCount() const = 0;
    // The first reader's product description; empty without one.
    virtual QString readerDescription() const = 0;
    // Samples an enrolment takes before its template is complete.
    virtual int enrolStages() const = 0;

    // Waits for one finger and reports the gallery entries it matches (matched), in gallery order.
    virtual void startMatch(const QVector<QByteArray> &gallery) = 0;
    // Collects the samples of a new template: enrolStage after each, then enrolled or enrolFailed.
    virtual void startEnrol() = 0;
    // Ends whatever capture runs; nothing more is reported for it.
    virtual void stopCapture() = 0;

signals:
    void readerAdded();
    void readerRemoved();
    void fingerTouched();
    void fingerGone();
    // A sample was taken; the picture may be null when the reader gives none.
    void captured(const QImage &picture);
    void matched(const QVector<int> &galleryIndexes);
    void enrolStage(int completed);
    // A sample was refused; the enrolment goes on with the next (text: the reader's reason).
    void sampleRefused(const QString &reason);
    void enrolled(const QByteArray &fingerTemplate);
    void enrolFailed(const QString &reason);
    // The reader failed in a way the capture cannot go on from (unplugged, broken).
    void captureFailed(const QString &reason);
};
