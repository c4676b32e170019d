#pragma once
// ParamsPage: "System Parameters", the page that edits the settings row (System > Parameters). Nine
// sub-pages of controls, each bound to its column, the five small lists of the page, the company logo
// and this station's fingerprint folder. Every visit reloads everything; "Save" checks, stores all of
// it in one transaction and refreshes the program-wide copies; "Exit" drops what was not saved.
//
// The rules live in SystemParameters and ParameterList; the page reads its controls, calls them and
// shows the result. Controls carry the names of the system's own form (chkBackRemind, edtVatRate ...),
// so that control(name) finds each of them.

#include "SystemParameters.h"

#include <QImage>
#include <QWidget>
#include <functional>

class ParameterList;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class TDM;

class ParamsPage : public QWidget
{
    Q_OBJECT
public:
    explicit ParamsPage(TDM &dm, QWidget *parent = nullptr);
    ~ParamsPage() override;

    // How the page finds what it offers and asks; tests replace them.
    std::function<QStringList()> printerNames; // the CUPS destinations
    std::function<QString()> chooseLogoFile;   // the picture dialog; empty when cancelled
    std::function<void(bool autoSend)> applyMailerRule;

    // A control by its name; nullptr when the page has none.
    QWidget *control(const QString &name) const;
    template <typename T> T *control(const QString &name) const { return qobject_cast<T *>(control(name)); }
    ParameterList *petty() const { return m_petty; }
    ParameterList *cancelReasons() const { return m_cancel; }
    ParameterList *salesReps() const { return m_reps; }
    ParameterList *units() const { return m_units; }
    ParameterList *recipients() const { return m_mails; }
    QTabWidget *ParameterPage = nullptr;
    QLabel *LogoImage = nullptr;
    bool hasLogo() const { return !m_logo.isNull(); }

    // What the controls hold now, as the save would store it.
    ParameterValues currentValues() const;

signals:
    // After a save was stored: the main window follows it (menus, mailer, home-page logo) and closes the page.
    void saved(const ParameterValues &values);
    void exitRequested();

public slots:
    void ParametersClick();
    bool SysSaveBtnClick();
    void SysCancelBtnClick();
    void btnImageLoadClick();
    void btnImageClearClick();
    void btnAddMailClick();
    void btnDelMAilClick();
    void chooseFolder(const QString &editName, const QString &caption);

    // The enabling rules of the page.
    void chkUsePoleClick();
    void chkRetWarnPropertiesChange();
    void chkKeyCodeClick();
    void chkFoneOrdPropertiesChange();
    void rdLaybyClick();
    void ckLoyaltyClick();
    void rdBarcodeTypePropertiesChange();

private:
    struct Binding;
    class Builder;
    void buildSystemPage(Builder &b);
    void buildPosPage(Builder &b);
    void buildListPages(Builder &b);
    void buildTextPages(Builder &b);
    void showValues(const ParameterValues &values);
    void showLogo(const QByteArray &data);
    void commitOpenEditors();
    QVector<ParameterList *> lists() const;

    TDM &m_dm;
    QVector<Binding> *m_bindings;
    ParameterList *m_petty = nullptr, *m_cancel = nullptr, *m_reps = nullptr, *m_units = nullptr, *m_mails = nullptr;
    QVector<QTableView *> m_grids;
    QTableView *MailGrid = nullptr;
    QLabel *ImagePanelCaption = nullptr;
    QImage m_logo;
};
