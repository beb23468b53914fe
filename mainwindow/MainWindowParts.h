#pragma once
// The pieces of the main window (TForm1) that have no behaviour of their own: its controls
// and program-wide values (public, tests and commands reach them by name), the windows and
// objects of the line watch, and the write-progress and port-loss pieces. TForm1 inherits
// them, so every name stays a member of the window. Only plain pointers and values here:
// what they point to is owned by the window (Qt parents) or by TForm1 itself.

#include <QString>

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolBar;
class QWidget;

namespace zelt::dialogs {
class ComboView;
class TFPSW;
class TFormKalibr;
class TFormNastr;
class TFormPROG;
class TParolFile;
} // namespace zelt::dialogs

namespace zelt::monitor {
class FrameTableModel;
class MonitorWindow;
} // namespace zelt::monitor
namespace zelt::trends {
class TrendWindow;
}
namespace zelt::values {
class CsvValueLog;
}
namespace zelt::linewatch {
class LineWatcher;
struct CycleData;
} // namespace zelt::linewatch
namespace zelt::history {
class HistoryStore;
}
namespace zelt::overview {
class OverviewWindow;
}
namespace zelt::journal {
class JournalWindow;
}


namespace zelt::ui {

class PortLossWatch;
class WriteProgress;

struct MainControls {
    // ---- program-wide values ----------------------------------------------------------
    int ErrReports = 1;      // 1 while the polling timer is stopped: read failures are shown
    QString CurFileName;     // configuration file name last chosen
    int FileDevIndex = 0;    // device index stored in the configuration file shown
    QString CurFileExt;      // its extension, with the dot
    // Where an earlier installation kept its password file: the folder the program was
    // started from. Looked at once, at log-in (Obr_zelt_parol.cpp).
    QString ParolOldDir;

    // ---- windows created at start-up, in this order after the main window -------------
    dialogs::TFPSW *FPSW = nullptr;
    dialogs::TFormPROG *FormPROG = nullptr;
    dialogs::TFormPort *FormPort = nullptr;
    dialogs::TFormKalibr *FormKalibr = nullptr;
    dialogs::TFormNastr *FormNastr = nullptr;

    // ---- controls (objectName = the member's name) -----------------------------------
    QMenuBar *MainMenu1 = nullptr;
    QMenu *N2 = nullptr;      // "Файл"
    QMenu *N2Port = nullptr;  // "Порт"
    QMenu *Parol = nullptr;   // "Пароль"
    QMenu *NHelp = nullptr;   // "Справка"
    QAction *ACreatFile = nullptr;
    QAction *AOpenFile = nullptr;
    QAction *ASaveFile = nullptr;
    QAction *AInPort = nullptr;
    QAction *AOutPort = nullptr;
    QAction *APort = nullptr;
    QAction *AScan = nullptr;
    QAction *AParol = nullptr;
    QAction *ACompare = nullptr;
    QAction *ABackups = nullptr;
    QAction *AExport = nullptr;
    QAction *APrint = nullptr;
    QAction *AValueLog = nullptr;
    QAction *AMonitor = nullptr;
    QAction *ATrends = nullptr;
    QAction *AOverview = nullptr;
    QAction *AJournal = nullptr;
    QLabel *AlarmCount = nullptr;          // status bar: unacknowledged alarms
    QAction *AAbout = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QLabel *LabelNu = nullptr;
    QComboBox *CBoxUstr = nullptr;
    QLabel *Label15 = nullptr;
    QComboBox *CBoxUstrZ = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QGroupBox *GBoxRazm = nullptr;
    QLabel *Label13 = nullptr;
    QComboBox *CBoxRazmChange = nullptr;
    QPushButton *ButRazm = nullptr;
    QPushButton *ButDefault = nullptr;
    QComboBox *CBoxRazmDef = nullptr;
    QPushButton *BtnPuskTimer = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *LabelFile = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QWidget *PanelMain = nullptr;
    QTimer *Timer1 = nullptr;
};

// The line watch and the windows that show it (Obr_zelt_line.cpp, Obr_zelt_watch.cpp).
struct LineWatchPart {
    monitor::MonitorWindow *monitorWindow_ = nullptr;
    trends::TrendWindow *trendWindow_ = nullptr;
    linewatch::LineWatcher *watcher_ = nullptr;
    history::HistoryStore *history_ = nullptr;
    overview::OverviewWindow *overviewWindow_ = nullptr;
    journal::JournalWindow *journalWindow_ = nullptr;
    bool historyTried_ = false;
    bool pollQueued_ = false;
};

// A write (F10) under way and the watch for a port that went away.
struct WritePart {
    PortLossWatch *portLoss_ = nullptr; // owned by the status bar
    WriteProgress *writeProgress_ = nullptr; // while F10 writes
};

} // namespace zelt::ui
