#pragma once
// TQRStandardPreview: the window every report is shown in before it is printed. Page navigation, zoom,
// text search with its results, thumbnails, printer setup and print, and export to Excel (.xlsx, the save
// dialog opening on "<PDF export folder>/<title>.xlsx"), to PDF ("<PDF export folder>/<title>.PDF") and by
// e-mail with a PDF of its own attached (MailPdf): a PDF the manager exported is never touched by a mail.
// The PDF export says where the file went and the e-mail whom it went to. It is not modal: the main
// window stays usable and another report can be opened beside it. It frees itself when closed.
//
// Everything it asks or tells goes through its prompts, so tests drive it without a dialog:
//     auto *preview = previewReport(report.layout());
//     preview->prompts.showMessage = [&](QWidget *, const QString &text) { shown << text; };
//
// A launcher:
//     TQRStandardPreview *preview = previewReport(report.layout(), mainWindow);

#include "ReportMailer.h"
#include "engine/ReportDocument.h"
#include "engine/ReportEngine.h"

#include <QMainWindow>
#include <QPrinter>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QGroupBox;
class QLabel;
class QListView;
class QListWidget;
class QListWidgetItem;
class QScrollArea;
class QTabWidget;
class QTimer;
class ReportPageView;
class ThumbnailModel;

struct PreviewSearch {
    QString text;
    bool matchCase = false;
};

// What the preview asks the user and how it tells them. dialogs() gives the real ones; tests replace
// the members they need.
struct PreviewPrompts {
    // An input box (caption, prompt, preset); nullopt when cancelled.
    std::function<std::optional<QString>(QWidget *, const QString &, const QString &, const QString &)> askText;
    std::function<std::optional<PreviewSearch>(QWidget *)> askSearch;
    // The Excel file to write, the dialog opening on the suggested one; empty when cancelled.
    std::function<QString(QWidget *, const QString &suggested)> askExcelFile;
    // The printer dialog for pages 1..pageCount; true when confirmed.
    std::function<bool(QWidget *, QPrinter &, int pageCount)> printerSetup;
    // A message with an OK button.
    std::function<void(QWidget *, const QString &)> showMessage;

    static PreviewPrompts dialogs();
};

// The prompts new previews start with (dialogs() unless a test or program installs its own).
void setDefaultPreviewPrompts(const PreviewPrompts &prompts);
PreviewPrompts defaultPreviewPrompts();

// Where PDF exports go: the machine setting Software\Marqueta\Reports\PDFExportFolder, else ~/PDFExport.
QString pdfExportFolder();
void setPdfExportFolder(const QString &folder);
// "<folder>/<title>.PDF"; a title with a path separator keeps its words with the separator as "-".
QString pdfExportPath(const QString &title);
// The workbook the Excel export offers first: "<PDF export folder>/<title>.xlsx", named as the PDF.
QString excelExportPath(const QString &title);

class TQRStandardPreview : public QMainWindow
{
    Q_OBJECT
public:
    explicit TQRStandardPreview(std::shared_ptr<const ReportDocument> document, QWidget *parent = nullptr);
    ~TQRStandardPreview() override;

    // The whole document: a layout still going on is finished first.
    const ReportDocument &document() const;
    int currentPage() const { return m_page; }
    // The pages laid out so far (all of them once the layout is complete).
    int pageCount() const { return m_document->pageCount(); }
    // Lays out the rest of the report between events, from the page the document has already; the
    // buttons and keys that need the whole document (the last page, go to, find, print, files) finish
    // it first.
    void setLayoutJob(std::shared_ptr<ReportLayoutJob> job);
    bool isLaidOut() const { return !m_layoutFailed && (!m_layout || m_layout->isComplete()); }
    // The zoom in percent of the page's real size.
    int zoomPercent() const { return m_zoomPercent; }
    QString pageIndicator() const;
    QPrinter &printer() { return m_printer; }

    PreviewPrompts prompts;
    std::shared_ptr<ReportMailer> mailer;

    // Components, named as on the old form.
    QToolBar *Panel1 = nullptr;
    QAction *ZoomFit = nullptr, *ZoomToWidth = nullptr, *Zoom100 = nullptr;
    QAction *FirstPage = nullptr, *PreviousPage = nullptr, *NextPage = nullptr, *LastPage = nullptr;
    QAction *GotoPageButton = nullptr, *FindButton = nullptr, *SaveReport = nullptr, *LoadReport = nullptr;
    QAction *PrintSetup = nullptr, *Print = nullptr, *btnXlExport = nullptr, *btnPDFExport = nullptr;
    QAction *btnEMail = nullptr, *ExitButton = nullptr;
    QTabWidget *Tabs = nullptr;
    QWidget *TabThumbs = nullptr;
    QWidget *TabSearchResult = nullptr;
    QListView *ThumbGrid = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLabel *SearchTextLabel = nullptr;
    QListWidget *SearchResultBox = nullptr;
    QLabel *StatusProgress = nullptr, *StatusPage = nullptr, *StatusTitle = nullptr;
    QScrollArea *PreviewArea = nullptr;
    QWidget *QRPreview = nullptr; // the page at its zoom

    void showPage(int page);
    void showLastPage();
    void zoomToFit();
    void zoomToWidth();
    void setZoom(int percent);

    void GotoPageButtonClick();
    void FindButtonClick();
    // Searches every page and lists the pages with a match.
    void searchFor(const QString &text, bool matchCase);
    void SearchResultBoxClick();
    void PrintSetupClick();
    bool PrintClick();
    bool btnXlExportClick();
    bool btnPDFExportClick();
    void btnEMailClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QAction *addButton(const QString &name, const QString &hint, const QString &text, const QString &icon,
                       std::function<void()> action);
    bool handleKey(QKeyEvent *event);
    void applyZoom();
    void message(const QString &text);
    // False when the layout failed: the failure is shown and the preview closes.
    bool finishLayout() const;
    bool layoutStep(const std::function<void()> &step) const;
    void continueLayout();
    // The page count and thumbnails follow the pages laid out.
    void pagesLaidOut();

    std::shared_ptr<const ReportDocument> m_document;
    mutable std::shared_ptr<ReportLayoutJob> m_layout;
    QTimer *m_layoutTimer = nullptr;
    mutable bool m_layoutFailed = false;
    ThumbnailModel *m_thumbs = nullptr;
    ReportPageView *m_pageView = nullptr;
    QPrinter m_printer;
    int m_page = 1;
    int m_zoomPercent = 100;
    PreviewOptions::Zoom m_zoomMode = PreviewOptions::Zoom::Percent;
};

// Shows the laid-out report in a new preview that is not modal and returns it.
TQRStandardPreview *previewReport(ReportDocument document, QWidget *parent = nullptr);
// Shows a report whose layout goes on: its first page at once, the rest laid out while it is shown.
TQRStandardPreview *previewReport(std::shared_ptr<ReportLayoutJob> job, QWidget *parent = nullptr);
// Shows it modally: returns when the window is closed.
void previewReportModal(ReportDocument document, QWidget *parent = nullptr);
