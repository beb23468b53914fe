#pragma once
// TForm1: the program's main window. It owns, for the whole run, the exchange object, the
// device database, the state object and the context that the dialogs share, shows the eight
// module panels and runs every command of the menu, the tool bar and the panels.

#include "AppContext.h"
#include "Comportclass.h"
#include "ConfigWriter.h"
#include "FormPort.h"
#include "LineQueue.h"
#include "MainWindowParts.h"
#include "Obrport.h"
#include "WriteVerify.h"

#include <QMainWindow>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace zelt::ui {

class StatusLine;

class TForm1 : public QMainWindow, public MainControls, private LineWatchPart, private WritePart {
    Q_OBJECT
public:
    // The seams come from main() (real port, clock, message boxes, file dialogs, modal
    // showing) or from a test (fakes). configDir holds the password and settings files;
    // portList gives the names that the port dialog offers, in order.
    TForm1(link::ISerialLine &line, link::IClock &clock, link::IMessenger &messenger,
           dialogs::IFileDialogs &files, dialogs::IDialogRunner &runner, const QString &configDir,
           dialogs::PortListProvider portList, QWidget *parent = nullptr);
    ~TForm1() override;
    TForm1(const TForm1 &) = delete;
    TForm1 &operator=(const TForm1 &) = delete;

    // ---- event handlers, in the order the window declares them ------------------------
    void FormCreate();
    void InPortClick();                    // F9: read the selected device
    void BtnPuskTimerClick();              // start or stop the polling timer
    void Timer1Timer();                    // polling tick
    void Prog_ZELTClick(QObject *sender);  // "Prg" of a module panel
    bool FormCloseQuery();                 // "Работа закончена"; true = may close
    void PortClick();                      // COM port setup dialog
    void CBoxUstrClick();                  // another device selected
    void CBoxUstrZClick();                 // device number change
    void ButRazmClick();                   // unit list: "Применить"
    void ButDefaultClick();                // unit list: "По умолчанию"
    void CBoxRazmChangeClick();            // unit list: entry chosen
    void FormShow();                       // log-in check when first shown
    void N1ParolClick();                   // F8: password change
    void OpenFileClick();                  // F3
    void SaveFileClick();                  // F2
    void CreatFileClick();
    void OutPortClick();                   // F10: write a configuration
    void ScanClick();                      // "Поиск устройств": scan the line, read the chosen device
    void CompareClick();                   // "Сравнить с устройством"
    void BackupsClick();                   // "Резервные копии..."
    void ExportClick();                    // "Экспорт..."
    void PrintClick();                     // "Печать..."
    void AboutClick();                     // "О программе": name and version

    // ---- watching the line (Obr_zelt_watch.cpp) --------------------------------------
    void MonitorClick();                   // Ctrl+M: "Монитор обмена"
    void ValueLogClick();                  // "Запись значений в файл...": start or stop
    void TrendsClick();                    // "Тренды"
    // Input (module 1..8, input 1..6) of the selected device on the trend chart or off it.
    void PickTrendInput(int module, int input);
    // A read brought live values: the CSV log and the trend window take them.
    void ValuesRead();
    monitor::FrameTableModel *MonitorModel() const { return monitorModel_.get(); }
    monitor::MonitorWindow *Monitor() const { return monitorWindow_; }
    trends::TrendWindow *Trends() const { return trendWindow_; }
    bool ValueLogActive() const;

    // ---- the whole line (Obr_zelt_line.cpp) ------------------------------------------
    void OverviewClick();                  // Ctrl+L: "Обзор линии"
    void JournalClick();                   // Ctrl+J: "Журнал событий"
    // A double-click in the overview: the device is selected and read.
    void OpenDeviceFromOverview(int number);
    linequeue::LineQueue &Queue() { return *queue_; }
    linewatch::LineWatcher &Watcher() { return *watcher_; }
    history::HistoryStore &History() { return *history_; }
    overview::OverviewWindow *Overview() const { return overviewWindow_; }
    journal::JournalWindow *Journal() const { return journalWindow_; }
    // The devices the overview polls on this port (remembered per port; "Поиск устройств" sets them).
    QList<int> LineDevices() const;
    void SetLineDevices(const QList<int> &numbers);
    // The history file is opened at the first harvest (and its failure said once).
    void EnsureHistory();
    // The inputs on the trend chart, remembered for the next start.
    QList<int> TrendInputs() const;
    void SetTrendInputs(const std::set<int> &keys);

    // ---- helpers for the commands ---------------------------------------------------
    // If the polling timer runs, BtnPuskTimerClick (stops it, ErrReports back to 1).
    void StopTimer();
    // The outcome of a read-back after a write: "Записано и проверено: ..." or what differs.
    void ShowReadBack(const configtools::ReadBackResult &r);
    // The lost-port watch of the status bar (tests reopen through it).
    PortLossWatch *PortLoss() const { return portLoss_; }
    // While F10 writes: every control but the progress window's disabled, input taken at once.
    void SetWriteRunning(bool on);
    // The window is asked to close while F10 writes: true when the engineer wants the write
    // stopped after the current module (the window closes then).
    bool AskStopWrite();
    // The progress window of the write under way (tests press its "Отмена").
    WriteProgress *WriteProgressWindow() const { return writeProgress_; }
    // What F10 did: all written and verified, or what was written before it stopped.
    void ShowWriteOutcome(db::ConfigWriter::Result result, const QList<int> &written, const QList<int> &present,
                          const configtools::ReadBackResult &readBack);
    // Shows device index i in CBoxUstr / CBoxUstrZ without running their click handlers.
    void SelectDevice(int index);
    void SelectDeviceZ(int index);
    // Enables or disables the unit list editor (GBoxRazm, ButRazm, CBoxRazmChange, ButDefault).
    void SetRazmEditorEnabled(bool enabled);
    // The unit-list combo boxes as the database sees them.
    db::IItemListView &RazmDefList();
    db::IItemListView &RazmChangeList();
    // True while a command (handler) runs; polling ticks are skipped then.
    bool CommandRunning() const { return commandDepth_ > 0; }
    // True when a close was asked for while a command ran; it happens when the command ends.
    bool ClosePending() const { return closePending_; }

    dialogs::AppContext &Context() { return Ctx; }
    link::TComPortClass &Port() { return ComPortClass; }
    db::TProgZELTClass &Db() { return ProgZELT; }
    db::TServClass &Serv() { return ServClass; }
    dialogs::TParolFile &ParolFile() { return *parolFile_; }
    // The status bar's pieces as the user reads them ("порт ... | полный доступ | ...").
    QString StatusText() const;


    // The module panel of module n (1..8) and its "Prg" button.
    QFrame *Panel(int n) const;
    QPushButton *Prg(int n) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Marks a running command: ticks are skipped and a close waits until the outermost ends.
    class CommandScope {
    public:
        explicit CommandScope(TForm1 &w);
        ~CommandScope();
        CommandScope(const CommandScope &) = delete;
        CommandScope &operator=(const CommandScope &) = delete;

    private:
        TForm1 &w_;
    };
    friend class CommandScope;
    // Held while the outermost command runs: the line's queued polling waits.
    std::unique_ptr<linequeue::LineQueue::Hold> lineHold_;

    // Runs a handler for a user's action unless a command is already running.
    void userCommand(const std::function<void()> &handler);
    void requestClose();
    // Copies a password file of an earlier installation into the configuration folder.
    void takeOverOldParolFile();
    void buildWindow();
    void buildMenuAndActions();
    void buildModulePanels();
    // "Сравнить с устройством", "Резервные копии...", "Экспорт...", "Печать..." in "Файл".
    void buildConfigToolsMenu();
    // Before F10 writes: the device's present configuration is read, the engineer confirms
    // (and may look at the changes), the backup is saved. False: nothing is written.
    bool confirmConfigWrite();
    void connectHandlers();
    void buildWatchActions();
    // "Обзор линии", "Журнал событий" in "Порт"; the line's queue, watcher and history.
    void buildLineActions();
    void setupLine();
    void teardownLine();
    void lineHarvest(const linewatch::CycleData &harvest);
    void showAlarmCount();
    void connectWatchHandlers();
    // Status bar, the room of the module panels and the window's first place on the screen.
    void buildFrame();
    void layoutClientArea();
    // Runs the log-in once the window manager has put the window on the screen, so that
    // the password dialog is placed over the window where it really is.
    void loginWhenPlaced();
    // The value of the polling interval in the exchange settings dialog (ms).
    int pollingInterval() const;

    // Members in the order they are built; destroyed in reverse.
    link::TComPortClass ComPortClass;
    // Every exchange of the line is a turn of this queue (built right after the exchange).
    std::unique_ptr<linequeue::LineQueue> queue_;
    db::TProgZELTClass ProgZELT;
    db::TServClass ServClass;
    dialogs::AppContext Ctx;

    std::unique_ptr<dialogs::TParolFile> parolFile_;
    dialogs::PortListProvider portList_;
    std::vector<std::unique_ptr<db::ILabelView>> labelViews_;
    std::vector<std::unique_ptr<db::IPanelView>> panelViews_;
    std::unique_ptr<dialogs::ComboView> razmDefView_;
    std::unique_ptr<dialogs::ComboView> razmChangeView_;
    std::unique_ptr<monitor::FrameTableModel> monitorModel_;
    std::unique_ptr<values::CsvValueLog> valueLog_;
    StatusLine *status_ = nullptr; // owned by the status bar
    int commandDepth_ = 0;
    int panelAreaHeight_ = 0; // height of the panel area with its panels shown
    bool closePending_ = false;
    bool closing_ = false;
    bool shownOnce_ = false;
    bool loginWaitsForExpose_ = false;
};

} // namespace zelt::ui
