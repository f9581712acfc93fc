/*
 * Builds and runs Marrowin's main window around a QTreeWidget whose rows are the join's inputs, in
 * join order. Every menu entry, tool button and context entry is an action made by MakeCommand;
 * each carries its id and calls RunCommand, which dispatches to the list edits, the dialogs and
 * the play and join handlers. Files enter through AddFiles or a drop, and AddFileToList probes
 * each one with the decoder, storing texts and unseen role data in the row. A 300 ms timer updates
 * the status bar totals whenever the row count changes. Load must follow construction, and
 * closeEvent acts only once, and only after Load has succeeded.
 */
#include "marrowin/formmain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <limits>

#include "common/int64pair.h"
#include "common/programstate.h"
#include "common/routines.h"
#include "common/settings.h"
#include "marrowin/artwork.h"
#include "marrowin/formwait.h"
#include "marrowin/publicdim.h"
#include "platform/design.h"
#include "platform/enterkey.h"
#include "platform/formflash.h"
#include "platform/skin.h"

namespace marrowin {

namespace {

// Designed measures in twips.
constexpr int kClientWidth = 10320;
constexpr int kClientHeight = 7020;
// The period of Timer1; at each tick RefreshTotals compares only the row count.
constexpr int kTotalsMs = 300;
constexpr uint32_t kFirstRowColour = 0xFFFFFF;
constexpr uint32_t kSecondRowColour = 0xFEF6F2;

// One column's header caption, the alignment used for its header and its cells, and its designed
// width in twips, which BuildList converts to pixels.
struct ColumnDesign {
    const char* caption;
    Qt::Alignment alignment;
    int widthTwips;
};
// Indexed by column number, so the order must match ColFileName, ColType and the other column
// constants; AddFileToList takes cell alignments from index 1 on, so column 0 cells keep the
// default alignment.
constexpr ColumnDesign kColumns[kColumnCount] = {
    {"File Name", Qt::AlignLeft, 3001},   {"Type", Qt::AlignHCenter, 760},
    {"Duration", Qt::AlignHCenter, 1300}, {"Video Size", Qt::AlignHCenter, 1501},
    {"File Size", Qt::AlignRight, 1300},  {"Modified", Qt::AlignLeft, 1990},
    {"Video Codec", Qt::AlignLeft, 1440}, {"Audio Codec", Qt::AlignLeft, 1440},
};

// A modal box titled with the program title, with a single OK button; exec blocks until the box is
// closed.
void ShowMessage(QWidget* owner, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, kProgramTitle, text, QMessageBox::Ok, owner);
    box.exec();
}

// Local files among dragged data; none for anything else (text, web addresses).
QStringList DroppedPaths(const QMimeData* data) {
    QStringList paths;
    if (data == nullptr || !data->hasUrls()) {
        return paths;
    }
    for (const QUrl& url : data->urls()) {
        // Each URL is checked on its own, so a mixed drop keeps only its local files.
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) {
            paths << url.toLocalFile();
        }
    }
    return paths;
}

}  // namespace

// Builds the widgets and starts the timer but loads nothing; Load runs the rest of the start-up.
FormMain::FormMain(MediaSet media, Desktop desktop, QWidget* parent)
    : QMainWindow(parent), media_(std::move(media)), desktop_(std::move(desktop)) {
    setObjectName("FormMain");
    setWindowTitle(kProgramTitle);
    setWindowIcon(artwork::ProgramIcon());
    setFont(platform::TahomaFont(9));
    resize(platform::TwipsToPixels(kClientWidth), platform::TwipsToPixels(kClientHeight));
    BuildList();
    BuildCommandBars();

    timer1_ = new QTimer(this);
    timer1_->setObjectName("Timer1");
    timer1_->setInterval(kTotalsMs);
    connect(timer1_, &QTimer::timeout, this, &FormMain::RefreshTotals);
    // The timer runs before Load, but RefreshTotals does nothing until paneFiles_ exists, and only
    // InitStatusBar creates it.
    timer1_->start();
}

FormMain::~FormMain() = default;

// Sets up a flat, non-editable, multi-select list of whole rows; the viewport's event filter
// passes drops and right clicks to eventFilter.
void FormMain::BuildList() {
    listView1_ = new QTreeWidget(this);
    listView1_->setObjectName("ListView1");
    listView1_->setColumnCount(kColumnCount);
    listView1_->setRootIsDecorated(false);
    listView1_->setUniformRowHeights(true);
    listView1_->setItemsExpandable(false);
    listView1_->setAllColumnsShowFocus(true);
    listView1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listView1_->setSelectionBehavior(QAbstractItemView::SelectRows);
    listView1_->setEditTriggers(QAbstractItemView::NoEditTriggers);  // the path is the join's
    listView1_->setTextElideMode(Qt::ElideMiddle);  // a long path still shows its file name
    listView1_->setSortingEnabled(false);
    listView1_->header()->setSectionsClickable(false);  // the list is never re-sorted
    listView1_->header()->setSectionsMovable(false);
    QStringList captions;
    for (int c = 0; c < kColumnCount; ++c) {
        captions << kColumns[c].caption;
    }
    listView1_->setHeaderLabels(captions);
    for (int c = 0; c < kColumnCount; ++c) {
        listView1_->headerItem()->setTextAlignment(c, kColumns[c].alignment | Qt::AlignVCenter);
        listView1_->setColumnWidth(c, platform::TwipsToPixels(kColumns[c].widthTwips));
    }
    // The filter sits on the viewport because a scroll area's mouse and drop events arrive there;
    // eventFilter handles only this object.
    listView1_->viewport()->installEventFilter(this);
    setCentralWidget(listView1_);
}

// Every action is owned by the window, stores its id as data and is kept in commands_, so one id
// can have several actions. A shortcut is set only when keys are given, and then it has window
// scope.
QAction* FormMain::MakeCommand(int id, const QString& caption, const QKeySequence& keys) {
    auto* action = new QAction(caption, this);
    action->setData(id);
    if (!keys.isEmpty()) {
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    // The id is captured by value, so each action runs its own command.
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    commands_ << action;
    return action;
}

void FormMain::BuildCommandBars() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("Menu Bar");
    // Top-level menus keep their id in the menu action's data, but they are not in commands_ and
    // never reach RunCommand.
    const auto popup = [this, bar](int id, const char* caption) {
        QMenu* menu = bar->addMenu(caption);
        menu->setObjectName(caption);
        menu->menuAction()->setData(id);
        return menu;
    };

    // Menus, in order; the key bindings hang on the menu entries.
    QMenu* file = popup(ID_FILE, "File");
    file->addAction(MakeCommand(ID_ADDFILES, "Add Files", QKeySequence("Ctrl+O")));
    file->addAction(MakeCommand(ID_JOINTB, "Join Files"));
    file->addAction(MakeCommand(ID_EXIT, "Exit     ", QKeySequence("Ctrl+E")));

    QMenu* list = popup(ID_LIST, "List");
    list->addAction(MakeCommand(ID_SELECTALL, "Select All", QKeySequence("Ctrl+A")));
    list->addAction(
        MakeCommand(ID_INVERTSELECTION, "Invert Selection", QKeySequence("Ctrl+Alt+I")));
    list->addAction(
        MakeCommand(ID_REMOVESELECTEDFILES, "Remove Selected Files", QKeySequence("Del")));
    list->addAction(MakeCommand(ID_CLEARALL, "Clear All", QKeySequence("Ctrl+L")));

    QMenu* help = popup(ID_HELP, "Help");
    help->addAction(MakeCommand(ID_HELPCONTENTS, "Help Contents", QKeySequence("F1")));
    help->addAction(MakeCommand(ID_WEBSITE, "Website"));
    help->addAction(MakeCommand(ID_ABOUT, "About..."));

    // The tool bar: Add, Remove, Play, Move Up, Move Down, Join.
    toolBar_ = new QToolBar("Toobar", this);
    toolBar_->setObjectName("Toobar");
    toolBar_->setProperty("commandId", IDR_TOOBAR);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar_->setIconSize(QSize(32, 32));
    toolBar_->setMovable(false);
    // Tool buttons are separate actions sharing the menu entries' ids, so they dispatch the same
    // way; none of them gets keys.
    const auto tool = [this](int id, const QIcon& icon, const char* caption, const char* tip) {
        QAction* action = MakeCommand(id, caption);
        action->setIcon(icon);
        action->setToolTip(tip);
        toolBar_->addAction(action);
    };
    tool(ID_ADDFILES, artwork::AddPicture(), "Add", "Add Files");
    tool(ID_REMOVESELECTEDFILES, artwork::RemovePicture(), "Remove", "Remove Selected Files");
    tool(ID_PLAY, artwork::PlayPicture(), "Play", "Play");
    tool(ID_UP, artwork::UpPicture(), "Move Up", "Move Up");
    tool(ID_DOWN, artwork::DownPicture(), "Move Down", "Move Down");
    tool(ID_JOINTB, artwork::JoinPicture(), "Join", "Join Files");
    addToolBar(Qt::TopToolBarArea, toolBar_);

    // The list's context menu (the popup bar "List"): its entries show the same keys.
    contextMenu_ = new QMenu("List", this);
    contextMenu_->setObjectName("IDR_LIST");
    contextMenu_->menuAction()->setData(IDR_LIST);
    // These entries are new actions with the list menu's ids, so CommandActions finds two actions
    // for Select All, Invert Selection and Clear All, and three for Remove Selected Files (menu,
    // tool bar, context menu).
    for (const auto& [id, caption, keys] :
         {std::tuple{ID_SELECTALL, "Select All", "Ctrl+A"},
          std::tuple{ID_INVERTSELECTION, "Invert Selection", "Ctrl+Alt+I"},
          std::tuple{ID_REMOVESELECTEDFILES, "Remove Selected Files", "Del"},
          std::tuple{ID_CLEARALL, "Clear All", "Ctrl+L"}}) {
        QAction* action = MakeCommand(id, caption);
        action->setShortcut(QKeySequence(keys));
        action->setShortcutContext(Qt::WidgetShortcut);  // shown only; the menu bar binds it
        contextMenu_->addAction(action);
    }
}

// ---------------------------------------------------------------- start-up and shut-down

bool FormMain::Load() {
    // Files dropped on the list reach the drop handling of the list's event filter.
    listView1_->setAcceptDrops(true);
    // Both the list and its viewport accept drops, and DropOnly lets nothing be dragged out of the
    // list.
    listView1_->viewport()->setAcceptDrops(true);
    listView1_->setDragDropMode(QAbstractItemView::DropOnly);
    // The row colours are measured on a placeholder row; the list then starts empty.
    currentItem_ = new QTreeWidgetItem(listView1_, QStringList{"Loading..."});
    SetListViewRowColors(listView1_, kFirstRowColour, kSecondRowColour);
    ClearAll();
    lastOpenFolder_ = "";
    // The skin file is looked for in the executable's folder.
    platform::ApplySkin(WithTrailingSlash(desktop_.executableFolder) + "skin.cjstyles");
    platform::InstallEnterKey();
    InitStatusBar();
    // On failure loaded_ stays false, so a later closeEvent skips the encoder stop and the
    // settings write.
    if (!InitMain()) {
        return false;
    }
    SetSmallIcon(this);
    // Set last, so closeEvent does its work only after a complete start-up.
    loaded_ = true;
    return true;
}

// Adds two sunken label panes that carry their id in the paneId property; the widths are minimums
// in pixels, and each pane starts with its text for zero.
void FormMain::InitStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar");
    bar->show();
    const auto pane = [bar](int id, const char* name, const QString& text, int width) {
        auto* label = new QLabel(text, bar);
        label->setObjectName(name);
        label->setProperty("paneId", id);
        label->setMinimumWidth(width);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addWidget(label);
        return label;
    };
    paneFiles_ = pane(kPaneFilesId, "PaneFiles", FilesPaneText(0), 150);
    paneDuration_ = pane(kPaneDurationId, "PaneDuration", DurationPaneText(0), 200);
}

// AppFolder and OutFolder are shared globals; OutFolder is read from the settings here and written
// back in closeEvent. The encoder's libraries are loaded only when they are not loaded yet, from
// the LibAV folder next to the executable.
bool FormMain::InitMain() {
    app::AppFolder = WithTrailingSlash(desktop_.executableFolder);
    app::OutFolder = ReadSetting(kMarrowinKey, "OutPath");
    if (!Encoder().LibrariesLoaded() && !Encoder().LoadLibraries(app::AppFolder + "LibAV")) {
        // The box has no owner, since the window has not been shown yet.
        ShowMessage(nullptr, QMessageBox::Critical, "Video lib not found");
        return false;
    }
    return true;
}

// The close is always accepted; the two flags make the stop, the write and the Unloaded signal
// happen at most once, never before Load succeeded and never after ConfirmExit.
void FormMain::closeEvent(QCloseEvent* event) {
    event->accept();
    if (!loaded_ || unloaded_) {
        return;
    }
    unloaded_ = true;
    // Query-unload: stop the encoder whatever the reason of the close.
    Encoder().Stop();
    // Unload: save the output folder, hide, let pending events run once.
    WriteSetting(kMarrowinKey, "OutPath", app::OutFolder);
    hide();
    QCoreApplication::processEvents();
    emit Unloaded();
}

// If a scripted endProcess returns, unloaded_ being set makes a later close skip the stop, the
// write and the signal.
void FormMain::ConfirmExit() {
    QMessageBox box(QMessageBox::Question, kProgramTitle, "Do you want to exit?",
                    QMessageBox::Yes | QMessageBox::No, this);
    if (box.exec() != QMessageBox::Yes) {
        return;
    }
    // Ends at once: the encoder is not told to stop and OutPath is not written.
    unloaded_ = true;
    desktop_.endProcess();
}

// ---------------------------------------------------------------- commands

void FormMain::SetPlayHandler(std::function<void(const QString&)> handler) {
    playHandler_ = std::move(handler);
}

void FormMain::SetJoinHandler(std::function<void()> handler) {
    joinHandler_ = std::move(handler);
}

// A linear search of commands_ that returns every action with the id, or an empty list for an
// unknown id.
QList<QAction*> FormMain::CommandActions(int id) const {
    QList<QAction*> found;
    for (QAction* a : commands_) {
        if (a->data().toInt() == id) {
            found << a;
        }
    }
    return found;
}

// Ids without a case here, such as the top-level menu ids, fall to default and do nothing.
void FormMain::RunCommand(int id) {
    switch (id) {
        case ID_ADDFILES:
            AddFiles();
            break;
        case ID_JOINTB:
            Join();
            break;
        case ID_EXIT:
            ConfirmExit();
            break;
        case ID_SELECTALL:
            SelectAll();
            break;
        case ID_INVERTSELECTION:
            InvertSelection();
            break;
        case ID_REMOVESELECTEDFILES:
            RemoveSelectedFiles();
            break;
        case ID_CLEARALL:
            ClearAll();
            break;
        case ID_HELPCONTENTS:
            ShowHelpContents();
            break;
        case ID_WEBSITE:
            VisitWebsite();
            break;
        case ID_ABOUT:
            ShowAbout();
            break;
        case ID_PLAY:
            Play();
            break;
        case ID_UP:
            MoveUp();
            break;
        case ID_DOWN:
            MoveDown();
            break;
        default:
            break;
    }
}

// With fewer than two rows, CheckFileCount shows a message and opens the add dialog instead, and
// the handler is not called; an unset handler makes Join do nothing.
void FormMain::Join() {
    if (!CheckFileCount()) {
        return;
    }
    if (joinHandler_) {
        joinHandler_();
    }
}

// Acts on SelectedItem, so when several rows are selected the current one is used if it is
// selected; a row with an empty path is ignored.
void FormMain::Play() {
    const QTreeWidgetItem* item = SelectedItem();
    if (item == nullptr || item->text(ColFileName).isEmpty()) {
        return;
    }
    if (playHandler_) {
        playHandler_(item->text(ColFileName));
    }
}

// Opens the help file only when it exists in the executable's folder; otherwise nothing happens.
void FormMain::ShowHelpContents() {
    const QString help = app::AppFolder + "help.chm";
    if (QFile::exists(help)) {
        desktop_.openUrl(QUrl::fromLocalFile(help));
    }
}

void FormMain::VisitWebsite() {
    desktop_.openUrl(QUrl(kWebsiteAddress));
}

// The box deletes itself when closed, and exec makes it modal.
void FormMain::ShowAbout() {
    const AboutVariant variant{kProgramTitle, kVersionText, artwork::AboutPicture(), false};
    auto* box = new FormFlash(variant, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowIcon(artwork::ProgramIcon());  // the box's own icon
    box->exec();
}

// ---------------------------------------------------------------- status bar

QString FormMain::PaneText(int id) const {
    if (id == kPaneFilesId && paneFiles_) {
        return paneFiles_->text();
    }
    if (id == kPaneDurationId && paneDuration_) {
        return paneDuration_->text();
    }
    return {};
}

// Only a change in row count triggers work. For example, going from 3 rows to 2 rewrites both
// panes and TotalDuration, while a Move keeps n at 3 and changes nothing, which is fine since a
// swap keeps the sum. lastCount_ starts at 0, matching the panes' first texts.
void FormMain::RefreshTotals() {
    const int n = listView1_->topLevelItemCount();
    if (n == lastCount_ || paneFiles_ == nullptr) {
        return;
    }
    paneFiles_->setText(FilesPaneText(n));
    // The shared TotalDuration global is kept equal to what the duration pane shows.
    app::TotalDuration = ListedSeconds();
    paneDuration_->setText(DurationPaneText(app::TotalDuration));
    lastCount_ = n;
}

// ---------------------------------------------------------------- the rows

int FormMain::RowCount() const {
    return listView1_->topLevelItemCount();
}

// A row out of range gives an empty string, because topLevelItem returns null for it.
QString FormMain::RowText(int row, int column) const {
    const QTreeWidgetItem* item = listView1_->topLevelItem(row);
    return item ? item->text(column) : QString();
}

QVariant FormMain::RowTag(int row) const {
    return RowData(row, kTagRole);
}

// A row out of range gives an invalid QVariant.
QVariant FormMain::RowData(int row, int role) const {
    const QTreeWidgetItem* item = listView1_->topLevelItem(row);
    return item ? item->data(ColFileName, role) : QVariant();
}

// Rows without a tag, where the modified time could not be read, add nothing; for example, tags
// 12.5 and 30 plus one untagged row sum to 42.5.
double FormMain::ListedSeconds() const {
    double seconds = 0;
    for (int i = 0; i < RowCount(); ++i) {
        bool ok = false;
        const double tag = RowTag(i).toDouble(&ok);
        if (ok) {
            seconds += tag;
        }
    }
    return seconds;
}

QTreeWidgetItem* FormMain::SelectedItem() const {
    QTreeWidgetItem* current = listView1_->currentItem();
    if (current && current->isSelected()) {
        return current;
    }
    for (int i = 0; i < listView1_->topLevelItemCount(); ++i) {
        if (listView1_->topLevelItem(i)->isSelected()) {
            return listView1_->topLevelItem(i);
        }
    }
    return nullptr;
}

// Called before a row is deleted, so currentItem_ never points at a deleted item.
void FormMain::ForgetItem(QTreeWidgetItem* item) {
    if (item == currentItem_) {
        currentItem_ = nullptr;
    }
}

// ---------------------------------------------------------------- adding files

void FormMain::AddFiles() {
    // An empty result means the dialog was cancelled; the selection pass still runs.
    const QStringList chosen = desktop_.chooseFiles(this, lastOpenFolder_);
    if (!chosen.isEmpty()) {
        setCursor(Qt::WaitCursor);
        const DialogChoice choice = ReadDialogChoice(chosen);
        // Several files get the wait window, and events are processed between files so the window
        // keeps painting; the QPointer tells whether the wait window was destroyed in the
        // meantime.
        if (choice.paths.size() > 1) {
            QPointer<FormWait> wait = new FormWait(this);
            wait->show();
            QCoreApplication::processEvents();
            for (const QString& path : choice.paths) {
                lastOpenFolder_ = choice.folder;
                AddFileToList(path);
                QCoreApplication::processEvents();
            }
            if (wait) {
                wait->CloseByProgram();
            }
        } else {
            lastOpenFolder_ = choice.folder;
            AddFileToList(choice.paths.first());
        }
        unsetCursor();
    }
    // Runs whether or not any file was added.
    SelectionPass();
}

// Selects only the last row and makes it current without changing the selection; with 4 rows, rows
// 0 to 2 are deselected and row 3 is selected and current.
void FormMain::SelectionPass() {
    const int n = listView1_->topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        listView1_->topLevelItem(i)->setSelected(i == n - 1);
    }
    if (n > 0) {
        listView1_->setCurrentItem(listView1_->topLevelItem(n - 1), 0,
                                   QItemSelectionModel::NoUpdate);
    }
}

// Opens the file, reads its streams and duration, appends one row and closes the decoder; when
// opening fails, an error box with the decoder's message is shown and no row is added.
void FormMain::AddFileToList(const QString& path) {
    media::Decoder& decoder = Decoder();
    if (!decoder.Open(path)) {
        ShowMessage(this, QMessageBox::Critical,
                    "Can not open file: \n" + path + "\n\nError: \n" + decoder.LastError());
        return;
    }
    // Codec names, sample rate and frame size are asked for by the stream indexes the decoder
    // reported.
    const int audio = decoder.AudioStreamIndex();
    const int video = decoder.VideoStreamIndex();
    const QString audioCodec = decoder.AudioCodecName(audio);
    const QString videoCodec = decoder.VideoCodecName(video);
    const QString type = GetExtension(path);
    const QLocale locale;  // the system's regional settings
    const QString size = FormatSizeMB(GetFileSizeBytes(path), locale);
    const double duration = Int64ToSeconds(decoder.Duration());

    // The new item goes to the end of the list, so rows keep the order in which files were added.
    auto* item = new QTreeWidgetItem(listView1_);
    item->setText(ColFileName, path);
    // The sample rate and the start-hidden flag are stored even when the modified time is
    // unreadable, unlike the Tag.
    item->setData(ColFileName, kSampleRateRole, decoder.AudioSampleRate(audio));
    item->setData(ColFileName, kStartHiddenRole, decoder.StartHidden());
    currentItem_ = item;
    for (int c = 1; c < kColumnCount; ++c) {
        item->setTextAlignment(c, kColumns[c].alignment | Qt::AlignVCenter);
    }
    item->setText(ColType, type);
    item->setText(ColDuration, FormatDuration(duration));
    item->setText(ColVideoSize,
                  FormatVideoSize(decoder.FrameWidth(video), decoder.FrameHeight(video)));
    item->setText(ColFileSize, size);
    const QDateTime modified = QFileInfo(path).lastModified();
    if (modified.isValid()) {
        // A file whose time cannot be read keeps the later columns and its Tag empty.
        item->setText(ColModified, FormatModified(modified, locale));
        item->setText(ColVideoCodec, videoCodec);
        item->setText(ColAudioCodec, audioCodec);
        item->setData(ColFileName, kTagRole, duration);
    }
    decoder.Close();
}

// Unlike AddFiles, this sets no wait cursor, leaves lastOpenFolder_ unchanged and runs no
// selection pass.
void FormMain::DropFiles(const QStringList& paths) {
    // For example, 40000 paths exceed 32767, so nothing is added.
    if (paths.size() > std::numeric_limits<int16_t>::max()) {
        return;  // beyond the count the drop handling takes
    }
    QPointer<FormWait> wait = new FormWait(this);
    wait->show();
    QCoreApplication::processEvents();
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // A broken symbolic link still passes this test and reaches AddFileToList.
        if (!info.exists() && !info.isSymLink()) {
            break;  // its attributes cannot be read: the drop ends here
        }
        if (info.isDir()) {
            continue;  // folders are neither opened nor searched
        }
        AddFileToList(path);
        QCoreApplication::processEvents();
    }
    if (wait) {
        wait->CloseByProgram();
    }
}

// Handles only the list's viewport: drag events are accepted as copies when they carry at least
// one local file, and are consumed either way.
bool FormMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched != listView1_->viewport()) {
        return QMainWindow::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (!DroppedPaths(drag->mimeData()).isEmpty()) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList paths = DroppedPaths(drop->mimeData());
            if (paths.isEmpty()) {
                drop->ignore();
                return true;
            }
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // Read after the drop has completed, so that the dragging program is free.
            QTimer::singleShot(0, this, [this, paths] { DropFiles(paths); });
            return true;
        }
        // A right-button release opens the context menu, and the event then still goes on to the
        // list's own handling.
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                ShowContextMenu();
            }
            break;
        }
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// exec blocks at the cursor position until the menu closes.
void FormMain::ShowContextMenu() {
    contextMenu_->exec(QCursor::pos());
}

// ---------------------------------------------------------------- editing commands

void FormMain::ClearAll() {
    // clear deletes every item, so currentItem_ must be reset with it.
    listView1_->clear();
    currentItem_ = nullptr;
}

void FormMain::SelectAll() {
    const int n = listView1_->topLevelItemCount();
    if (n == 0) {
        return;
    }
    for (int i = 0; i < n; ++i) {
        listView1_->topLevelItem(i)->setSelected(true);
    }
    listView1_->setFocus();
}

void FormMain::InvertSelection() {
    const int n = listView1_->topLevelItemCount();
    if (n == 0) {
        return;
    }
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem* item = listView1_->topLevelItem(i);
        item->setSelected(!item->isSelected());
    }
    listView1_->setFocus();
}

// Walks from the last row down, so taking row i leaves lower indexes valid; with rows 0 to 4 and
// rows 1 and 3 selected, row 3 goes first, then row 1.
void FormMain::RemoveSelectedFiles() {
    const int n = listView1_->topLevelItemCount();
    if (n == 0) {
        return;
    }
    for (int i = n - 1; i >= 0; --i) {
        QTreeWidgetItem* item = listView1_->topLevelItem(i);
        if (item->isSelected()) {
            ForgetItem(item);
            delete listView1_->takeTopLevelItem(i);
        }
    }
    listView1_->setFocus();
}

void FormMain::MoveUp() {
    Move(-1);
}

void FormMain::MoveDown() {
    Move(+1);
}

// The item is not moved: the two rows swap their contents, so a delta of -1 at row 0, or +1 at the
// last row, does nothing.
void FormMain::Move(int delta) {
    QTreeWidgetItem* item = SelectedItem();
    if (item == nullptr || item->text(ColFileName).isEmpty()) {
        return;
    }
    const int i = listView1_->indexOfTopLevelItem(item);
    const int j = i + delta;
    if (j < 0 || j >= listView1_->topLevelItemCount()) {
        return;
    }
    QTreeWidgetItem* other = listView1_->topLevelItem(j);
    // The two rows exchange their eight texts, their Tag and their unseen data.
    for (int c = 0; c < kColumnCount; ++c) {
        const QString text = item->text(c);
        item->setText(c, other->text(c));
        other->setText(c, text);
    }
    for (const int role : {kTagRole, kSampleRateRole, kStartHiddenRole}) {
        const QVariant data = item->data(ColFileName, role);
        item->setData(ColFileName, role, other->data(ColFileName, role));
        other->setData(ColFileName, role, data);
    }
    // The selection and the current row follow the moved file to row j.
    item->setSelected(false);
    other->setSelected(true);
    listView1_->setCurrentItem(other, 0, QItemSelectionModel::NoUpdate);
    listView1_->setFocus();
}

// Returns false even when the add dialog then added files, so the Join command has to be run
// again.
bool FormMain::CheckFileCount() {
    if (listView1_->topLevelItemCount() >= 2) {
        return true;
    }
    ShowMessage(this, QMessageBox::Information, "Please add more file to the list.");
    AddFiles();
    return false;
}

// An exact, case-sensitive comparison of full paths that stops at the first match.
bool FormMain::IsFileInList(const QString& path) const {
    for (int i = 0; i < listView1_->topLevelItemCount(); ++i) {
        if (listView1_->topLevelItem(i)->text(ColFileName) == path) {
            return true;
        }
    }
    return false;
}

}  // namespace marrowin
