#pragma once

// Marrowin's main window: the file list between the menu bar and tool bar above
// and the status bar below. Every command of the menus, the tool bar, the list's
// context menu and the key bindings reaches RunCommand with its id. Load runs the
// start-up; closing the window stops the encoder and saves the output folder.
//
// The rows of the list are the join's inputs, in join order: column ColFileName
// holds the full path, the other columns the texts of the probe, and the row's
// Tag (RowTag) the duration in seconds as a double.

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "marrowin/marrowinlogic.h"
#include "media/media.h"

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

namespace marrowin {

// The item data role of column 0 that holds a row's Tag.
inline constexpr int kTagRole = Qt::UserRole;
// Roles of column 0 that keep, unseen, what a stream-copy join also compares:
// the audio stream's sample rate and whether the file's edit list hides part
// of its start (see media::Decoder).
inline constexpr int kSampleRateRole = Qt::UserRole + 1;
inline constexpr int kStartHiddenRole = Qt::UserRole + 2;

// The media component, handed in so that tests can script it. The player belongs to
// the preview window.
struct MediaSet {
    std::unique_ptr<media::Decoder> decoder;
    std::unique_ptr<media::Encoder> encoder;

    static MediaSet Real();
};

// What the window asks of the desktop. Each member has a working default.
struct Desktop {
    QString executableFolder;  // the folder of the running executable
    // The add-files dialog: the chosen full paths in the dialog's order; none when
    // cancelled.
    std::function<QStringList(QWidget* owner, const QString& startFolder)> chooseFiles;
    // Help file and web page, through the desktop.
    std::function<bool(const QUrl&)> openUrl;
    // Ends the process at once, without any further handler.
    std::function<void()> endProcess;

    static Desktop Real();
};

// The add-files dialog: several existing files, the filter list in order with its
// first entry chosen, starting in `startFolder` ("" lets the dialog choose).
QStringList ChooseFiles(QWidget* owner, const QString& startFolder);

class FormMain : public QMainWindow {
    Q_OBJECT
  public:
    FormMain(MediaSet media, Desktop desktop, QWidget* parent = nullptr);
    ~FormMain() override;

    // The start-up before the window is first shown. False when the encoder's
    // libraries cannot be had: "Video lib not found" was shown and the program ends.
    bool Load();

    // The Play command with a selected row: opens the preview of that path.
    void SetPlayHandler(std::function<void(const QString& path)> handler);
    // The Join command once CheckFileCount allowed it: the output settings and job.
    void SetJoinHandler(std::function<void()> handler);

    media::Decoder& Decoder() { return *media_.decoder; }
    media::Encoder& Encoder() { return *media_.encoder; }

    // The file list and its rows (row 0 is the first file of the join).
    QTreeWidget* ListView1() const { return listView1_; }
    int RowCount() const;
    QString RowText(int row, int column) const;
    QVariant RowTag(int row) const;
    // A row's data of column 0 in `role` (kTagRole, kSampleRateRole ...).
    QVariant RowData(int row, int role) const;
    // The sum of the listed files' durations in seconds (their tags).
    double ListedSeconds() const;
    // The row the single-row commands (Play, Move Up, Move Down) act on: the current
    // row when it is selected, else the first selected row; null when none is.
    QTreeWidgetItem* SelectedItem() const;
    // The row last appended; null when it is gone.
    QTreeWidgetItem* CurrentItem() const { return currentItem_; }
    // The add-files dialog's start folder, ending in "/" ("" until a dialog chose files).
    const QString& LastOpenFolder() const { return lastOpenFolder_; }

    // Status bar panes by id (101 files, 102 duration).
    QString PaneText(int id) const;

    // The one dispatch of every command; unknown ids do nothing.
    void RunCommand(int id);
    // The command's action in the menus, the tool bar or the context menu.
    QList<QAction*> CommandActions(int id) const;

    // File list.
    void AddFiles();
    void AddFileToList(const QString& path);
    // Paths dropped on the list, in the order of the drop.
    void DropFiles(const QStringList& paths);
    void ClearAll();
    void SelectAll();
    void InvertSelection();
    void RemoveSelectedFiles();
    void MoveUp();
    void MoveDown();
    bool CheckFileCount();
    bool IsFileInList(const QString& path) const;

    // The 300 ms refresh of the totals in the status bar.
    void RefreshTotals();

  signals:
    // The window has unloaded: the output folder is saved and the program is to end.
    void Unloaded();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildList();
    void BuildCommandBars();
    QAction* MakeCommand(int id, const QString& caption, const QKeySequence& keys = {});
    void InitStatusBar();
    bool InitMain();
    void ShowAbout();
    void ConfirmExit();
    void VisitWebsite();
    void ShowHelpContents();
    void Play();
    void Join();
    void Move(int delta);
    void SelectionPass();
    void ShowContextMenu();
    void ForgetItem(QTreeWidgetItem* item);

    MediaSet media_;
    Desktop desktop_;
    std::function<void(const QString&)> playHandler_;
    std::function<void()> joinHandler_;
    bool loaded_ = false;
    bool unloaded_ = false;

    QTreeWidget* listView1_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QMenu* contextMenu_ = nullptr;
    QLabel* paneFiles_ = nullptr;
    QLabel* paneDuration_ = nullptr;
    QTimer* timer1_ = nullptr;
    QList<QAction*> commands_;

    int lastCount_ = 0;
    QTreeWidgetItem* currentItem_ = nullptr;
    QString lastOpenFolder_;
};

}  // namespace marrowin
