/*
 * Shows a ReportDocument in a main window: a tool bar, a left pane of page thumbnails and search
 * results, and the current page at a chosen zoom inside a scroll area. When the window is built
 * from a ReportLayoutJob it opens at once while a zero-interval timer lays out pages in slices.
 * Paging forward lays out only as far as needed, and buttons that read the whole report finish the
 * layout first. If layout throws, the window reports the error and closes instead of offering part
 * of a report. Prompts come from a replaceable PreviewPrompts set, and exports go to a folder kept
 * in the machine settings.
 */
#include "QRPrev.h"

#include "engine/ReportRender.h"
#include "engine/ReportXlsx.h"
#include "platform/Database.h"
#include "platform/MachineSettings.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QCache>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString SettingsKey = QStringLiteral("Software\\Marqueta\\Reports");
const QString PdfFolderValue = QStringLiteral("PDFExportFolder");

PreviewPrompts &installedPrompts()
{
    // A function-local static, created with the real dialogs on first use.
    // setDefaultPreviewPrompts overwrites it, and each window copies it when constructed, so a
    // change only reaches windows opened afterwards.
    static PreviewPrompts prompts = PreviewPrompts::dialogs();
    return prompts;
}

// Device pixels per millimetre of the page at a zoom percentage on this screen.
double pixelsPerMm(const QWidget *widget, int percent)
{
    // At a logical DPI of 96 and 100%, this gives 96 / 25.4 ≈ 3.78 px per mm, so a page 210 mm
    // wide is about 794 px wide.
    return percent / 100.0 * widget->logicalDpiX() / 25.4;
}

} // namespace

// ---------------------------------------------------------------------------------------------- settings

QString pdfExportFolder()
{
    const auto stored = MachineSettings::readValue(MachineSettings::Hive::LocalMachine, SettingsKey, PdfFolderValue);
    // A stored folder counts only when it has non-blank text; otherwise PDFExport under the home
    // folder is used. The value is written as UTF-8 below, so it reads back unchanged.
    if (stored && !stored->trimmed().isEmpty())
        return QString::fromUtf8(*stored);
    return QDir::homePath() + QStringLiteral("/PDFExport");
}

void setPdfExportFolder(const QString &folder)
{
    MachineSettings::writeValue(MachineSettings::Hive::LocalMachine, SettingsKey, PdfFolderValue, folder.toUtf8());
}

namespace {

// The title as a file name in the export folder, with the suffix.
QString exportPath(const QString &title, const QString &suffix)
{
    QString name = title;
    // A slash would make the title name a subfolder, so "Sales 01/02" becomes "Sales 01-02.PDF". A
    // blank name, "." or ".." falls back to "Report".
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.remove(QChar(0));
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("Report");
    // Only builds the path: the file is not created here, and the folder is made by each caller
    // with mkpath.
    return QDir(pdfExportFolder()).filePath(name + suffix);
}

} // namespace

QString pdfExportPath(const QString &title)
{
    return exportPath(title, QStringLiteral(".PDF"));
}

QString excelExportPath(const QString &title)
{
    return exportPath(title, QStringLiteral(".xlsx"));
}

// ---------------------------------------------------------------------------------------------- prompts

namespace {

std::optional<PreviewSearch> askSearchDialog(QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("QuickReport Preview : Text Search"));
    auto *layout = new QFormLayout(&dialog);
    auto *text = new QLineEdit(&dialog);
    auto *matchCase = new QCheckBox(QStringLiteral("Match case"), &dialog);
    layout->addRow(QStringLiteral("Text to find"), text);
    layout->addRow(QString(), matchCase);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Cancel and an accepted empty text both mean no search.
    if (dialog.exec() != QDialog::Accepted || text->text().isEmpty())
        return std::nullopt;
    return PreviewSearch{text->text(), matchCase->isChecked()};
}

} // namespace

PreviewPrompts PreviewPrompts::dialogs()
{
    PreviewPrompts prompts;
    prompts.askText = [](QWidget *parent, const QString &caption, const QString &prompt,
                         const QString &preset) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, preset, &ok);
        // An empty accepted text is returned as a value, so only Cancel gives nullopt.
        if (!ok)
            return std::nullopt;
        return text;
    };
    prompts.askSearch = askSearchDialog;
    // Gives an empty string when cancelled, and btnXlExportClick treats that as "do nothing".
    prompts.askExcelFile = [](QWidget *parent, const QString &suggested) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Export to XL"), suggested, QStringLiteral("XL Files (*.xlsx)"));
    };
    prompts.printerSetup = [](QWidget *parent, QPrinter &printer, int pageCount) {
        QPrintDialog dialog(&printer, parent);
        // This runs through a button that finishes layout first, so pageCount is final and the
        // range offered is 1 to the last page.
        dialog.setMinMax(1, pageCount);
        dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies |
                          QAbstractPrintDialog::PrintShowPageSize);
        return dialog.exec() == QDialog::Accepted;
    };
    prompts.showMessage = [](QWidget *parent, const QString &text) {
        QMessageBox::information(parent, QCoreApplication::applicationName(), text, QMessageBox::Ok);
    };
    return prompts;
}

void setDefaultPreviewPrompts(const PreviewPrompts &prompts)
{
    installedPrompts() = prompts;
}

PreviewPrompts defaultPreviewPrompts()
{
    return installedPrompts();
}

// ---------------------------------------------------------------------------------------------- page view

// One page at the preview's zoom on a grey desk.
class ReportPageView : public QWidget
{
public:
    // The width in pixels of the grey margin drawn on each side of the page.
    static constexpr int Desk = 12;

    explicit ReportPageView(std::shared_ptr<const ReportDocument> document, QWidget *parent)
        : QWidget(parent), m_document(std::move(document))
    {
        setAutoFillBackground(false);
    }

    void setPage(int page)
    {
        m_page = page;
        update();
    }

    void setZoom(int percent)
    {
        m_percent = percent;
        const QSizeF mm = m_document->pageSizeMm();
        const double scale = pixelsPerMm(this, m_percent);
        // A fixed size lets the scroll area show scroll bars. For example, 210 mm at 3.78 px/mm
        // gives 794 + 2 × 12 = 818 px wide.
        setFixedSize(qRound(mm.width() * scale) + 2 * Desk, qRound(mm.height() * scale) + 2 * Desk);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        const QSizeF mm = m_document->pageSizeMm();
        const double scale = pixelsPerMm(this, m_percent);
        const QRectF page(Desk, Desk, mm.width() * scale, mm.height() * scale);
        // The darker rectangle, drawn 3 px down and right before the white page, shows as a shadow
        // along two edges.
        painter.fillRect(page.translated(3, 3), QColor(0x40, 0x40, 0x40));
        painter.fillRect(page, Qt::white);
        drawReportPage(painter, *m_document, m_page, page);
    }

private:
    std::shared_ptr<const ReportDocument> m_document;
    int m_page = 1;
    int m_percent = 100;
};

// The thumbnails: one row per page; a page is drawn only when its cell is painted, and a bounded
// cache keeps the last few, so a report of any length opens at once.
class ThumbnailModel : public QAbstractListModel
{
public:
    explicit ThumbnailModel(int pages, QObject *parent) : QAbstractListModel(parent), m_pages(pages) {}
    // The list is flat: a valid parent has no children.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_pages; }
    // More pages laid out.
    void setPages(int pages)
    {
        // The count only ever grows. Going from 3 to 5 pages inserts rows 3 and 4, which are pages
        // 4 and 5, so the view keeps its existing rows.
        if (pages <= m_pages)
            return;
        beginInsertRows(QModelIndex(), m_pages, pages - 1);
        m_pages = pages;
        endInsertRows();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.isValid())
            return index.row() + 1;
        return {};
    }

private:
    int m_pages;
};

class ThumbnailDelegate : public QStyledItemDelegate
{
public:
    ThumbnailDelegate(std::shared_ptr<const ReportDocument> document, QObject *parent)
        : QStyledItemDelegate(parent), m_document(std::move(document)), m_cache(48)
    {
    }

    // A fixed size, matching the view's uniform item sizes, so the view never asks for more than
    // this.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return QSize(130, 170); }
    // Pages drawn before the layout was complete lack their page texts.
    void forget() { m_cache.clear(); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int page = index.row() + 1;
        const QRect cell = option.rect.adjusted(4, 4, -4, -4);
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, option.palette.highlight());
        const QSizeF mm = m_document->pageSizeMm();
        // Scaling the millimetre size by 10 keeps the aspect ratio precise through toSize(). In a
        // 122×162 cell, a 210×297 mm page fits at about 114×162, centred.
        const QSize fitted = (mm * 10).toSize().scaled(cell.size(), Qt::KeepAspectRatio);
        const QRect target(cell.center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted);
        QPixmap *pixmap = m_cache.object(page);
        // A page is drawn again when it is not cached or when the cell size changed since it was
        // cached.
        if (!pixmap || pixmap->size() != fitted) {
            QImage image(fitted, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter imagePainter(&image);
            drawReportPage(imagePainter, *m_document, page, QRectF(QPointF(0, 0), QSizeF(fitted)));
            imagePainter.end();
            pixmap = new QPixmap(QPixmap::fromImage(image));
            // The cache takes ownership of the pixmap and deletes it when it is evicted or
            // cleared.
            m_cache.insert(page, pixmap);
        }
        painter->drawPixmap(target.topLeft(), *pixmap);
        painter->setPen(Qt::gray);
        painter->drawRect(target.adjusted(0, 0, -1, -1));
        painter->setPen(Qt::black);
        painter->drawText(target.adjusted(3, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(page));
    }

private:
    std::shared_ptr<const ReportDocument> m_document;
    mutable QCache<int, QPixmap> m_cache;
};

// ---------------------------------------------------------------------------------------------- window

TQRStandardPreview::TQRStandardPreview(std::shared_ptr<const ReportDocument> document, QWidget *parent)
    : QMainWindow(parent), prompts(defaultPreviewPrompts()), mailer(defaultReportMailer()),
      m_document(std::move(document)), m_printer(QPrinter::HighResolution)
{
    // The window deletes itself when closed; previewReportModal relies on the resulting destroyed
    // signal to end its loop.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Report Preview : ") + m_document->title);
    m_printer.setDocName(m_document->title);
    m_printer.setPageOrientation(m_document->orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                                       : QPageLayout::Portrait);

    Panel1 = addToolBar(QStringLiteral("Panel1"));
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setMovable(false);
    Panel1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ZoomFit = addButton(QStringLiteral("ZoomFit"), QStringLiteral("Zoom to fit"), QStringLiteral("Fit"),
                        QStringLiteral("zoom-fit-best"), [this] { zoomToFit(); });
    ZoomToWidth = addButton(QStringLiteral("ZoomToWidth"), QStringLiteral("Zoom to width"), QStringLiteral("Width"),
                            QStringLiteral("zoom-fit-width"), [this] { zoomToWidth(); });
    Zoom100 = addButton(QStringLiteral("Zoom100"), QStringLiteral("100% Size"), QStringLiteral("100%"),
                        QStringLiteral("zoom-original"), [this] { setZoom(100); });
    Panel1->addSeparator();
    FirstPage = addButton(QStringLiteral("FirstPage"), QStringLiteral("First page"), QStringLiteral("First"),
                          QStringLiteral("go-first"), [this] { showPage(1); });
    PreviousPage = addButton(QStringLiteral("PreviousPage"), QStringLiteral("Previous page"), QStringLiteral("Previous"),
                             QStringLiteral("go-previous"), [this] { showPage(m_page - 1); });
    NextPage = addButton(QStringLiteral("NextPage"), QStringLiteral("Next page"), QStringLiteral("Next"),
                         QStringLiteral("go-next"), [this] { showPage(m_page + 1); });
    LastPage = addButton(QStringLiteral("LastPage"), QStringLiteral("Last page"), QStringLiteral("Last"),
                         QStringLiteral("go-last"), [this] { showLastPage(); });
    GotoPageButton = addButton(QStringLiteral("GotoPageButton"), QStringLiteral("Select a Page"), QStringLiteral("Go to"),
                               QStringLiteral("go-jump"), [this] { GotoPageButtonClick(); });
    FindButton = addButton(QStringLiteral("FindButton"), QStringLiteral("Search for Text"), QStringLiteral("Find"),
                           QStringLiteral("edit-find"), [this] { FindButtonClick(); });
    Panel1->addSeparator();
    // The two buttons of the old tool bar that ran printer setup and print: their hints say what they do.
    SaveReport = addButton(QStringLiteral("SaveReport"), QStringLiteral("Printer setup"), QStringLiteral("Setup"),
                           QStringLiteral("document-save"), [this] { PrintSetupClick(); });
    LoadReport = addButton(QStringLiteral("LoadReport"), QStringLiteral("Print"), QStringLiteral("Print"),
                           QStringLiteral("document-open"), [this] { PrintClick(); });
    PrintSetup = addButton(QStringLiteral("PrintSetup"), QStringLiteral("Printer setup"), QStringLiteral("Printer"),
                           QStringLiteral("document-print-preview"), [this] { PrintSetupClick(); });
    Print = addButton(QStringLiteral("Print"), QStringLiteral("Print"), QStringLiteral("Print"),
                      QStringLiteral("document-print"), [this] { PrintClick(); });
    Panel1->addSeparator();
    btnXlExport = addButton(QStringLiteral("btnXlExport"), QStringLiteral("Export to XL"), QStringLiteral("XL"),
                            QStringLiteral("x-office-spreadsheet"), [this] { btnXlExportClick(); });
    btnPDFExport = addButton(QStringLiteral("btnPDFExport"), QStringLiteral("Export to PDF"), QStringLiteral("PDF"),
                             QStringLiteral("application-pdf"), [this] { btnPDFExportClick(); });
    btnEMail = addButton(QStringLiteral("btnEMail"), QStringLiteral("Send via Email"), QStringLiteral("E-mail"),
                         QStringLiteral("mail-send"), [this] { btnEMailClick(); });
    Panel1->addSeparator();
    ExitButton = addButton(QStringLiteral("ExitButton"), QStringLiteral("Close Preview"), QStringLiteral("Close"),
                           QStringLiteral("window-close"), [this] { close(); });

    // Left pane: thumbnails and search results.
    Tabs = new QTabWidget;
    Tabs->setObjectName(QStringLiteral("Tabs"));
    TabThumbs = new QWidget;
    auto *thumbLayout = new QVBoxLayout(TabThumbs);
    thumbLayout->setContentsMargins(0, 0, 0, 0);
    ThumbGrid = new QListView;
    ThumbGrid->setObjectName(QStringLiteral("ThumbGrid"));
    ThumbGrid->setUniformItemSizes(true);
    ThumbGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The model starts with the pages counted now, and pagesLaidOut grows it as the layout job
    // adds pages.
    m_thumbs = new ThumbnailModel(pageCount(), this);
    ThumbGrid->setModel(m_thumbs);
    ThumbGrid->setItemDelegate(new ThumbnailDelegate(m_document, ThumbGrid));
    thumbLayout->addWidget(ThumbGrid);
    connect(ThumbGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &index) {
        // Re-selecting the page already shown is ignored; showPage also blocks this signal when it
        // moves the selection itself.
        if (index.isValid() && index.row() + 1 != m_page)
            showPage(index.row() + 1);
    });
    Tabs->addTab(TabThumbs, QStringLiteral("ThumbNails"));

    TabSearchResult = new QWidget;
    auto *searchLayout = new QVBoxLayout(TabSearchResult);
    GroupBox1 = new QGroupBox(QStringLiteral("Search Text"));
    auto *groupLayout = new QVBoxLayout(GroupBox1);
    SearchTextLabel = new QLabel;
    groupLayout->addWidget(SearchTextLabel);
    searchLayout->addWidget(GroupBox1);
    SearchResultBox = new QListWidget;
    SearchResultBox->setObjectName(QStringLiteral("SearchResultBox"));
    searchLayout->addWidget(SearchResultBox);
    connect(SearchResultBox, &QListWidget::itemClicked, this, [this] { SearchResultBoxClick(); });
    Tabs->addTab(TabSearchResult, QStringLiteral("Search Results"));

    // The page view has no parent here; setWidget hands it to the scroll area, which owns it from
    // then on.
    m_pageView = new ReportPageView(m_document, nullptr);
    QRPreview = m_pageView;
    PreviewArea = new QScrollArea;
    PreviewArea->setObjectName(QStringLiteral("QRPreview"));
    PreviewArea->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    PreviewArea->setBackgroundRole(QPalette::Dark);
    PreviewArea->setWidget(m_pageView);
    // The filter sends key presses to handleKey before the scroll area handles them itself, so
    // paging keys turn pages.
    PreviewArea->installEventFilter(this);
    PreviewArea->setFocusPolicy(Qt::StrongFocus);

    auto *splitter = new QSplitter;
    splitter->addWidget(Tabs);
    splitter->addWidget(PreviewArea);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({170, 600});
    setCentralWidget(splitter);

    StatusProgress = new QLabel;
    StatusProgress->setFixedWidth(40);
    StatusProgress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StatusPage = new QLabel;
    StatusPage->setFixedWidth(120);
    StatusTitle = new QLabel(m_document->title);
    statusBar()->addWidget(StatusProgress);
    statusBar()->addWidget(StatusPage);
    statusBar()->addWidget(StatusTitle, 1);

    // Wide enough for every button of the tool bar (E-mail and Close were hidden behind its overflow
    // arrow), within the screen.
    int width = qMax(784, Panel1->sizeHint().width() + 16);
    // Narrowed to the screen's available width when a primary screen exists.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        width = qMin(width, screen->availableGeometry().width());
    resize(width, 600);

    // The report's own preview options: which panes show and how the page is zoomed at first.
    const PreviewOptions &options = m_document->preview;
    Tabs->setTabVisible(Tabs->indexOf(TabThumbs), options.showThumbnails);
    Tabs->setTabVisible(Tabs->indexOf(TabSearchResult), options.showSearch);
    FindButton->setVisible(options.showSearch);
    Tabs->setVisible(options.showThumbnails || options.showSearch);
    if (options.maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
    m_zoomMode = options.zoom;
    // Only percent mode uses the report's figure, clamped so that 500 becomes 400. Fit and width
    // start from 100 until applyZoom computes their value.
    m_zoomPercent = options.zoom == PreviewOptions::Zoom::Percent ? qBound(10, options.zoomPercent, 400) : 100;
    applyZoom();
    // The zoom is applied first so the page view has its size before page 1 is drawn.
    showPage(1);
}

TQRStandardPreview::~TQRStandardPreview() = default;

QAction *TQRStandardPreview::addButton(const QString &name, const QString &hint, const QString &text,
                                       const QString &icon, std::function<void()> action)
{
    QAction *button = Panel1->addAction(QIcon::fromTheme(icon), text);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setStatusTip(hint);
    // Paging forward, zoom and close work on the pages laid out so far; every other button reads the
    // whole document.
    static const QStringList onTheLaidPages = {QStringLiteral("ZoomFit"), QStringLiteral("ZoomToWidth"),
                                               QStringLiteral("Zoom100"), QStringLiteral("FirstPage"),
                                               QStringLiteral("PreviousPage"), QStringLiteral("NextPage"),
                                               QStringLiteral("ExitButton")};
    // A whole-document button first finishes layout and is skipped if that fails; Print on a
    // half-laid-out report waits under a wait cursor. pagesLaidOut then refreshes the counters
    // before the action runs.
    const bool wantsWhole = !onTheLaidPages.contains(name);
    connect(button, &QAction::triggered, this, [this, wantsWhole, action = std::move(action)] {
        if (wantsWhole && !finishLayout())
            return;
        pagesLaidOut();
        action();
    });
    return button;
}

QString TQRStandardPreview::pageIndicator() const
{
    // While the layout goes on, the count so far with a plus.
    return QStringLiteral("Page ") + QString::number(m_page) + QStringLiteral(" of ") + QString::number(pageCount())
           + (isLaidOut() ? QString() : QStringLiteral("+"));
}

const ReportDocument &TQRStandardPreview::document() const
{
    // Runs any remaining layout before the document is handed out.
    finishLayout();
    return *m_document;
}

void TQRStandardPreview::setLayoutJob(std::shared_ptr<ReportLayoutJob> job)
{
    m_layout = std::move(job);
    // The timer is created once and reused. With an interval of 0 it fires whenever the event loop
    // is idle, and each tick runs one slice.
    if (!m_layoutTimer) {
        m_layoutTimer = new QTimer(this);
        m_layoutTimer->setInterval(0);
        connect(m_layoutTimer, &QTimer::timeout, this, [this] { continueLayout(); });
    }
    // Shows the pages the job already holds; the timer runs only when more remain.
    pagesLaidOut();
    if (!isLaidOut())
        m_layoutTimer->start();
}

bool TQRStandardPreview::finishLayout() const
{
    return layoutStep([this] {
        // qScopeGuard restores the cursor even when finish() throws, before layoutStep catches the
        // exception and shows its message.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        m_layout->finish();
    });
}

bool TQRStandardPreview::layoutStep(const std::function<void()> &step) const
{
    // After one failure every later step is refused, so whole-document buttons do nothing while
    // the window closes.
    if (m_layoutFailed)
        return false;
    // With no job, or a finished one, the step is not run and counts as success.
    if (!m_layout || m_layout->isComplete())
        return true;
    try {
        step();
        return true;
    } catch (const std::exception &error) {
        // The rows stopped coming part-way (the database stopped answering): a report cut short is never
        // shown, printed or saved as if it were whole.
        auto *self = const_cast<TQRStandardPreview *>(this);
        m_layoutFailed = true;
        if (m_layoutTimer)
            m_layoutTimer->stop();
        m_layout.reset();
        // A DbError supplies its own message; any other exception gives its what() text.
        const DbError *failure = dynamic_cast<const DbError *>(&error);
        self->message(QStringLiteral("The report could not be finished and was closed; please run it again.\r\r")
                      + (failure ? failure->message() : QString::fromLocal8Bit(error.what())));
        // The close is queued for the next event-loop turn, so it happens after the failing step's
        // callers have returned.
        QTimer::singleShot(0, self, &QWidget::close);
        return false;
    }
}

void TQRStandardPreview::continueLayout()
{
    // A slice short enough to keep the window answering.
    if (layoutStep([this] { m_layout->layoutFor(30); }))
        pagesLaidOut();
}

void TQRStandardPreview::pagesLaidOut()
{
    // With no job, the pages are already complete and the display needs no change.
    if (!m_layout)
        return;
    m_thumbs->setPages(pageCount());
    if (m_layout->isComplete()) {
        if (m_layoutTimer)
            m_layoutTimer->stop();
        // Dropping the job means later calls return early above and paging no longer triggers any
        // layout.
        m_layout.reset();
        // The page texts ("Page n of N") print now that the count is known.
        static_cast<ThumbnailDelegate *>(ThumbGrid->itemDelegate())->forget();
        ThumbGrid->viewport()->update();
        m_pageView->update();
        StatusProgress->clear();
    } else {
        // No share yet while the rows are still being read.
        const int percent = m_layout->percentDone();
        // A negative share leaves the field blank; 42 shows as "42%".
        StatusProgress->setText(percent < 0 ? QString() : QString::number(percent) + QLatin1Char('%'));
    }
    StatusPage->setText(pageIndicator());
}

void TQRStandardPreview::showLastPage()
{
    // The last page needs the final count, so the layout runs to the end first.
    if (!finishLayout())
        return;
    pagesLaidOut();
    showPage(pageCount());
}

void TQRStandardPreview::showPage(int page)
{
    // A page past those laid out, while the job runs, lays out only up to that page. From page 5
    // of 5, Next asks for 6 and runs layoutPages(6).
    if (page > pageCount() && m_layout && !m_layout->isComplete()) {
        if (!layoutStep([this, page] { m_layout->layoutPages(page); }))
            return;
        pagesLaidOut();
    }
    // An empty report keeps m_page at 0, and the status reads "Page 0 of 0".
    if (pageCount() == 0) {
        m_page = 0;
        StatusPage->setText(pageIndicator());
        return;
    }
    // Out-of-range requests are clamped: 0 gives 1, and 99 of 12 gives 12.
    m_page = qBound(1, page, pageCount());
    m_pageView->setPage(m_page);
    StatusPage->setText(pageIndicator());
    const QModelIndex index = m_thumbs->index(m_page - 1);
    if (ThumbGrid->currentIndex() != index) {
        // Blocking the selection model stops currentChanged from calling showPage back.
        const QSignalBlocker blocker(ThumbGrid->selectionModel());
        ThumbGrid->setCurrentIndex(index);
        ThumbGrid->scrollTo(index);
    }
}

void TQRStandardPreview::setZoom(int percent)
{
    m_zoomMode = PreviewOptions::Zoom::Percent;
    // For example, 5 becomes 10 and 900 becomes 400.
    m_zoomPercent = qBound(10, percent, 400);
    applyZoom();
}

void TQRStandardPreview::zoomToFit()
{
    m_zoomMode = PreviewOptions::Zoom::Fit;
    applyZoom();
}

void TQRStandardPreview::zoomToWidth()
{
    m_zoomMode = PreviewOptions::Zoom::Width;
    applyZoom();
}

void TQRStandardPreview::applyZoom()
{
    const QSizeF mm = m_document->pageSizeMm();
    // The space the page may fill: the viewport minus the desk margin on both sides.
    const QSize room = PreviewArea->viewport()->size() - QSize(2 * ReportPageView::Desk, 2 * ReportPageView::Desk);
    const double atHundred = pixelsPerMm(QRPreview, 100);
    // Fit takes the smaller of the width and height ratios, with a floor of 10%. A 576×476 room
    // and a 794×1123 px page give about 0.73 and 0.42, so 42%.
    if (m_zoomMode == PreviewOptions::Zoom::Fit && room.width() > 0 && room.height() > 0)
        m_zoomPercent = qMax(10, int(100 * qMin(room.width() / (mm.width() * atHundred),
                                                 room.height() / (mm.height() * atHundred))));
    else if (m_zoomMode == PreviewOptions::Zoom::Width && room.width() > 0)
        m_zoomPercent = qMax(10, int(100 * (room.width() - PreviewArea->verticalScrollBar()->sizeHint().width()) /
                                     (mm.width() * atHundred)));
    m_pageView->setZoom(m_zoomPercent);
    ZoomFit->setCheckable(true);
    ZoomToWidth->setCheckable(true);
    Zoom100->setCheckable(true);
    ZoomFit->setChecked(m_zoomMode == PreviewOptions::Zoom::Fit);
    ZoomToWidth->setChecked(m_zoomMode == PreviewOptions::Zoom::Width);
    // 100% shows as checked only in percent mode at exactly 100, not when fit happens to compute
    // 100.
    Zoom100->setChecked(m_zoomMode == PreviewOptions::Zoom::Percent && m_zoomPercent == 100);
}

void TQRStandardPreview::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Fit and width follow the window size; a fixed percent stays as it is.
    if (m_zoomMode != PreviewOptions::Zoom::Percent)
        applyZoom();
}

void TQRStandardPreview::GotoPageButtonClick()
{
    const std::optional<QString> answer =
        prompts.askText(this, QStringLiteral("Select a page from 1 to %1").arg(pageCount()),
                        QStringLiteral("Enter page number"), QString::number(m_page));
    if (!answer)
        return;
    bool ok = false;
    const int page = answer->trimmed().toInt(&ok);
    // Text that is not a number, or a page out of range, goes to page 1: "abc" or "0" both give
    // page 1.
    showPage(ok && page >= 1 && page <= pageCount() ? page : 1);
}

void TQRStandardPreview::FindButtonClick()
{
    const std::optional<PreviewSearch> search = prompts.askSearch(this);
    if (search)
        searchFor(search->text, search->matchCase);
}

void TQRStandardPreview::searchFor(const QString &text, bool matchCase)
{
    SearchTextLabel->setText(text);
    SearchResultBox->clear();
    // The document's search returns the pages that match, and each list item keeps its page number
    // under UserRole.
    const QList<int> pages = m_document->search(text, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    for (int page : pages) {
        auto *item = new QListWidgetItem(QStringLiteral("Page ") + QString::number(page));
        item->setData(Qt::UserRole, page);
        SearchResultBox->addItem(item);
    }
    if (pages.isEmpty())
        SearchResultBox->addItem(QStringLiteral("No matching text"));
    SearchResultBox->setEnabled(!pages.isEmpty());
    Tabs->setCurrentWidget(TabSearchResult);
}

void TQRStandardPreview::SearchResultBoxClick()
{
    QListWidgetItem *item = SearchResultBox->currentItem();
    // An item without page data reads as 0, which goes to page 1.
    const int page = item ? item->data(Qt::UserRole).toInt() : 0;
    showPage(page > 0 ? page : 1);
}

void TQRStandardPreview::PrintSetupClick()
{
    prompts.printerSetup(this, m_printer, pageCount());
}

bool TQRStandardPreview::PrintClick()
{
    int from = 0, to = 0;
    // The range comes from the printer setup: a page range, or the current page for both ends. Any
    // other choice leaves both at 0.
    if (m_printer.printRange() == QPrinter::PageRange) {
        from = m_printer.fromPage();
        to = m_printer.toPage();
    } else if (m_printer.printRange() == QPrinter::CurrentPage) {
        from = to = m_page;
    }
    const RenderResult printed = printReport(*m_document, m_printer, from, to);
    if (!printed.ok)
        message(printed.error);
    return printed.ok;
}

bool TQRStandardPreview::btnXlExportClick()
{
    const QString suggested = excelExportPath(m_document->title);
    // The folder is made before the dialog opens so it can start there.
    QDir().mkpath(QFileInfo(suggested).path());
    QString path = prompts.askExcelFile(this, suggested);
    if (path.isEmpty())
        return false;
    // The check ignores case, so "Stock.XLSX" is kept and "Stock" becomes "Stock.xlsx".
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    const XlsxResult written = writeReportXlsx(*m_document, path);
    if (!written.ok)
        message(written.error);
    return written.ok;
}

bool TQRStandardPreview::btnPDFExportClick()
{
    // No file dialog: the PDF goes straight to the export path, and the message shows either that
    // path or the error.
    const QString path = pdfExportPath(m_document->title);
    QDir().mkpath(QFileInfo(path).path());
    const RenderResult written = writeReportPdf(*m_document, path);
    message(written.ok ? QStringLiteral("The PDF file was saved as:\n") + QDir::toNativeSeparators(path) : written.error);
    return written.ok;
}

void TQRStandardPreview::btnEMailClick()
{
    const QString exported = pdfExportPath(m_document->title);
    try {
        // The mail's own PDF, named as the export: the export folder is left as the manager had it.
        MailPdf pdf(QFileInfo(exported).fileName());
        if (!pdf.write(*m_document)) {
            // Nothing is mailed without the PDF of this report as it stands now.
            message(QStringLiteral("Create Error: ") + pdf.error());
            return;
        }
        // With no mail service nothing is sent, and the PDF is not copied to the export folder.
        if (!mailer) {
            message(QStringLiteral("SMTP Error: no mail service"));
            return;
        }
        const ReportMailResult mailed = mailer->mailReport(pdf.path(), m_document->title, this);
        switch (mailed.outcome) {
        case ReportMailResult::Outcome::Cancelled: {
            // Nothing is sent, and the report's PDF stays in the export folder for the manager.
            QDir().mkpath(QFileInfo(exported).path());
            // copyTo returns an empty string on success; anything else is shown as the error.
            const QString failure = pdf.copyTo(exported);
            if (!failure.isEmpty())
                message(failure);
            return;
        }
        case ReportMailResult::Outcome::Failed:
            message(QStringLiteral("Send Error: ") + mailed.error);
            return;
        case ReportMailResult::Outcome::Sent:
            message(QStringLiteral("The e-mail with %1 was sent to:\n%2").arg(QFileInfo(exported).fileName(), mailed.recipients));
            return;
        }
    } catch (const std::exception &error) {
        // Any exception from the PDF or the mailer ends here as an SMTP error message.
        message(QStringLiteral("SMTP Error: ") + QString::fromLocal8Bit(error.what()));
    }
}

void TQRStandardPreview::message(const QString &text)
{
    // Prompt sets without showMessage make every message a no-op.
    if (prompts.showMessage)
        prompts.showMessage(this, text);
}

bool TQRStandardPreview::handleKey(QKeyEvent *event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    QScrollBar *bar = PreviewArea->verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_PageUp:
        // Ctrl+PageUp goes to the first page; Ctrl+PageDown, like End, finishes the layout and
        // goes to the last.
        showPage(control ? 1 : m_page - 1);
        return true;
    case Qt::Key_PageDown:
        if (control)
            showLastPage();
        else
            showPage(m_page + 1);
        return true;
    case Qt::Key_Home:
        showPage(1);
        return true;
    case Qt::Key_End:
        showLastPage();
        return true;
    case Qt::Key_Up:
        // Up scrolls within the page. At the top it moves to the previous page and shows its
        // bottom.
        if (bar->value() > bar->minimum()) {
            bar->setValue(bar->value() - bar->singleStep());
        } else if (m_page > 1) {
            showPage(m_page - 1);
            bar->setValue(bar->maximum());
        }
        return true;
    case Qt::Key_Down:
        if (bar->value() < bar->maximum()) {
            bar->setValue(bar->value() + bar->singleStep());
        } else if (m_page < pageCount() || !isLaidOut()) {
            showPage(m_page + 1);
            bar->setValue(bar->minimum());
        }
        return true;
    default:
        return false;
    }
}

void TQRStandardPreview::keyPressEvent(QKeyEvent *event)
{
    // Keys handleKey does not use go on to QMainWindow.
    if (!handleKey(event))
        QMainWindow::keyPressEvent(event);
}

bool TQRStandardPreview::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true for a handled key keeps the scroll area from acting on it as well.
    if (watched == PreviewArea && event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent *>(event));
    return QMainWindow::eventFilter(watched, event);
}

TQRStandardPreview *previewReport(ReportDocument document, QWidget *parent)
{
    auto *preview = new TQRStandardPreview(std::make_shared<const ReportDocument>(std::move(document)), parent);
    // Given a parent, the Window flag keeps the preview a separate top-level window rather than a
    // child drawn inside the parent.
    if (parent)
        preview->setWindowFlag(Qt::Window);
    preview->show();
    return preview;
}

TQRStandardPreview *previewReport(std::shared_ptr<ReportLayoutJob> job, QWidget *parent)
{
    // The window is built on the job's document and then given the job to lay out.
    auto *preview = new TQRStandardPreview(job->document(), parent);
    preview->setLayoutJob(std::move(job));
    if (parent)
        preview->setWindowFlag(Qt::Window);
    preview->show();
    return preview;
}

void previewReportModal(ReportDocument document, QWidget *parent)
{
    auto *preview = new TQRStandardPreview(std::make_shared<const ReportDocument>(std::move(document)), parent);
    preview->setWindowFlag(Qt::Window);
    preview->setWindowModality(Qt::ApplicationModal);
    // The local loop ends when the window, deleted on close, is destroyed, so this call returns
    // only after the preview is closed.
    QEventLoop loop;
    QObject::connect(preview, &QObject::destroyed, &loop, &QEventLoop::quit);
    preview->show();
    loop.exec();
}
