// The main window's controls: menu, actions, tool bar, selectors, unit list editor, timer
// button and the eight module panels. Positions follow the window's fixed layout.

#include "DisplayTexts.h"
#include "FitLabel.h"
#include "ListOnlyCombo.h"
#include "Obr_zelt.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QCoreApplication>

namespace zelt::ui {

namespace {

// Fixed colours of the window's texts: teal for device and module captions, navy for the editor
// title, red for the timer and file notices, and a light grey that fills the static labels of the
// module panels.
const QColor kTeal(0, 128, 128);
const QColor kNavy(0, 0, 128);
const QColor kRed(255, 0, 0);
const QColor kActiveBorder(212, 208, 200);

// Module panel size and its input rows: row i starts at kRowTop + (i - 1) * kRowStep, so rows
// begin at y = 28, 53, 78, and each 22 px row leaves a 3 px gap before the next.
constexpr int kPanelWidth = 350;
constexpr int kPanelHeight = 180;
constexpr int kRowTop = 28;
constexpr int kRowStep = 25;
constexpr int kRowHeight = 22;

// Changes only the WindowText role of the widget's own palette; every other role keeps what the
// widget had.
void setTextColour(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

// Underline is always set as well, so a call without the second argument clears any underline the
// font carried.
void setBold(QWidget *w, bool underline = false)
{
    QFont f = w->font();
    f.setBold(true);
    f.setUnderline(underline);
    w->setFont(f);
}

// Plain label on the client area or in a group box, placed by absolute geometry; callers add
// colour and weight afterwards.
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, QRect geometry)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText); // the file label shows a file name
    l->setObjectName(name);
    l->setGeometry(geometry);
    return l;
}

// A static text of a module panel with the look it has when the window is created.
// Panel labels show a device's or a file's texts: plain text, never markup.
void styleLabel(QLabel *l, const QString &name, QRect geometry, const QColor &background, bool sunken)
{
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(name);
    l->setGeometry(geometry);
    l->setAlignment(Qt::AlignCenter);
    // Without auto-fill, the Window colour set below would not be painted behind the text.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, background);
    // Text starts black; buildModulePanels overrides it afterwards with setTextColour where a
    // caption needs its own colour.
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    if (sunken)
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

// Creates the label and gives it the panel look; the FitLabel captions are made separately and
// passed to styleLabel directly, so they get the same look.
QLabel *panelLabel(QWidget *panel, const QString &name, const QString &text, QRect geometry,
                   const QColor &background, bool sunken)
{
    auto *l = new QLabel(text, panel);
    styleLabel(l, name, geometry, background, sunken);
    return l;
}

// Drop-down of device numbers: the item at index i - 1 shows the number i, from "1" at index 0 to
// "31" at index 30; sixteen items show at once and the rest scroll.
QComboBox *numberBox(QWidget *parent, const QString &name, QRect geometry)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    for (int i = 1; i <= 31; ++i)
        box->addItem(QString::number(i));
    box->setGeometry(geometry);
    box->setMaxVisibleItems(16);
    return box;
}

} // namespace

void TForm1::buildWindow()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QCoreApplication::translate("mainwindow", "Сервисная программа ZELT-3"));
    // Initial size only; buildFrame later bounds it by the screen's usable size and by the
    // window's minimum size.
    resize(767, 733);
    // The layout's fixed positions are made for a small font; the system's own may be larger.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);

    // Must run before the tool bar is filled, because addTool below takes AOpenFile, ASaveFile,
    // AInPort, AOutPort, APort and AParol, which are created there.
    buildMenuAndActions();

    // The tool bar sits inside the client area, so the positions below are those of the
    // window's layout.
    ToolBar1 = new QToolBar(client);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setGeometry(0, 0, 767, 34);
    ToolBar1->setIconSize(QSize(22, 22));
    // Puts the action on the tool bar and names the tool button Qt made for it; the cast leaves
    // the name unset if the action's widget is not a tool button.
    auto addTool = [this](QAction *a, const QString &name) {
        ToolBar1->addAction(a);
        if (auto *b = qobject_cast<QToolButton *>(ToolBar1->widgetForAction(a)))
            b->setObjectName(name);
    };
    addTool(AOpenFile, QStringLiteral("ToolButton7"));
    ToolBar1->addSeparator();
    addTool(ASaveFile, QStringLiteral("ToolButton9"));
    // A fixed 25 px blank between the file buttons and the port buttons.
    auto *gap = new QWidget(ToolBar1);
    gap->setFixedWidth(25);
    ToolBar1->addWidget(gap);
    addTool(AInPort, QStringLiteral("InPortBut"));
    ToolBar1->addSeparator();
    addTool(AOutPort, QStringLiteral("ToolButton5"));
    ToolBar1->addSeparator();
    addTool(APort, QStringLiteral("ToolButton2"));
    ToolBar1->addSeparator();
    addTool(AParol, QStringLiteral("ToolButton4"));

    LabelNu = makeLabel(client, QStringLiteral("LabelNu"), QCoreApplication::translate("mainwindow", "Устр. №"), QRect(8, 40, 54, 22));
    setTextColour(LabelNu, kTeal);
    setBold(LabelNu);
    CBoxUstr = numberBox(client, QStringLiteral("CBoxUstr"), QRect(64, 40, 56, 22));

    Label15 = new dialogs::FitLabel(QCoreApplication::translate("mainwindow", "Изм. № устр."), client);
    Label15->setObjectName(QStringLiteral("Label15"));
    Label15->setGeometry(126, 40, 80, 22);
    Label15->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The colour is read once from the application palette's active highlight; a later palette
    // change does not reach this label.
    setTextColour(Label15, QApplication::palette().color(QPalette::Active, QPalette::Highlight));
    setBold(Label15);
    CBoxUstrZ = numberBox(client, QStringLiteral("CBoxUstrZ"), QRect(208, 40, 56, 22));
    // A new device number is written at once: it is taken only from the opened list.
    ListOnlyCombo::install(CBoxUstrZ);

    ProgressBar1 = new QProgressBar(client);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(304, 42, 130, 18);
    // The range is 0 to 240 with no text drawn, and the bar stays hidden until it is shown
    // elsewhere.
    ProgressBar1->setRange(0, 240);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();

    GBoxRazm = new QGroupBox(QCoreApplication::translate("mainwindow", "    Редактирование   "), client);
    GBoxRazm->setObjectName(QStringLiteral("GBoxRazm"));
    GBoxRazm->setGeometry(440, 32, 305, 78);
    // The bold, underlined navy look is meant for the title; the controls inside get the plain
    // look back further down.
    setBold(GBoxRazm, true);
    setTextColour(GBoxRazm, kNavy);
    Label13 = makeLabel(GBoxRazm, QStringLiteral("Label13"), QCoreApplication::translate("mainwindow", "списка размерностей аналоговых сигналов"),
                        QRect(8, 18, 290, 16));
    Label13->setWordWrap(true);
    CBoxRazmChange = new QComboBox(GBoxRazm);
    CBoxRazmChange->setObjectName(QStringLiteral("CBoxRazmChange"));
    CBoxRazmChange->setEditable(true);
    // NoInsert: pressing Enter never adds the typed text to the list as a new entry.
    CBoxRazmChange->setInsertPolicy(QComboBox::NoInsert);
    // Without a completer, typing the start of an existing name does not fill in the rest of it.
    CBoxRazmChange->setCompleter(nullptr);
    // A typed name can be at most six characters long.
    CBoxRazmChange->lineEdit()->setMaxLength(6);
    // A typed name that matches another entry must stay a typed name: QComboBox would pick
    // that entry when the field is left and report it as the user's choice, and the rename
    // would go to the wrong entry.
    QObject::disconnect(CBoxRazmChange->lineEdit(), &QLineEdit::editingFinished, CBoxRazmChange, nullptr);
    CBoxRazmChange->setGeometry(8, 42, 90, 26);
    ButRazm = new QPushButton(QCoreApplication::translate("mainwindow", "Применить"), GBoxRazm);
    ButRazm->setObjectName(QStringLiteral("ButRazm"));
    ButRazm->setGeometry(104, 42, 88, 26);
    ButDefault = new QPushButton(QCoreApplication::translate("mainwindow", "По умолчанию"), GBoxRazm);
    ButDefault->setObjectName(QStringLiteral("ButDefault"));
    ButDefault->setGeometry(196, 42, 102, 26);
    // Hidden list filled with db::defaultUnitNames(); it is not part of the visible editor.
    CBoxRazmDef = new QComboBox(GBoxRazm);
    CBoxRazmDef->setObjectName(QStringLiteral("CBoxRazmDef"));
    CBoxRazmDef->addItems(db::defaultUnitNames());
    CBoxRazmDef->hide();
    // The group box's own font and colour are for its title; its controls keep the plain look.
    // Bold and underline are named explicitly: a font that leaves them unset would take them
    // from the group box.
    QFont plain = font();
    plain.setBold(false);
    plain.setUnderline(false);
    for (QWidget *w : {static_cast<QWidget *>(CBoxRazmChange), static_cast<QWidget *>(ButRazm),
                       static_cast<QWidget *>(ButDefault), static_cast<QWidget *>(CBoxRazmDef)}) {
        w->setFont(plain);
        QPalette pal = w->palette();
        pal.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
        w->setPalette(pal);
    }
    // The whole list of 16 names drops down at once.
    CBoxRazmChange->setMaxVisibleItems(db::RazmCount);
    GBoxRazm->setEnabled(false);
    // The editor starts disabled; OpenFileClick calls SetRazmEditorEnabled again with the result
    // of ShowRazmList once a file is read.
    SetRazmEditorEnabled(false);

    BtnPuskTimer = new QPushButton(QCoreApplication::translate("mainwindow", "Пуск и остановка таймера"), client);
    BtnPuskTimer->setObjectName(QStringLiteral("BtnPuskTimer"));
    BtnPuskTimer->setGeometry(0, 70, 215, 24);
    setBold(BtnPuskTimer);
    Label1 = makeLabel(client, QStringLiteral("Label1"), QCoreApplication::translate("mainwindow", "запущен таймер"), QRect(221, 72, 150, 20));
    setTextColour(Label1, kRed);
    setBold(Label1);
    Label1->hide();
    // OpenFileClick sets this text to the caption plus the file name and shows the label;
    // CreatFileClick resets it to the caption and hides it.
    LabelFile = makeLabel(client, QStringLiteral("LabelFile"), QCoreApplication::translate("mainwindow", "Режим работы с файлом"),
                          QRect(0, 94, 740, 18));
    setTextColour(LabelFile, kRed);
    setBold(LabelFile);
    LabelFile->hide();

    ScrollBox1 = new QScrollArea(client);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // Top 112 matches kScrollTop of the frame code; layoutClientArea replaces this geometry
    // whenever the window is resized.
    ScrollBox1->setGeometry(2, 112, 743, 580);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    PanelMain = new QWidget;
    PanelMain->setObjectName(QStringLiteral("PanelMain"));
    // A fixed size makes the area scroll instead of squeezing the panels; with eight modules the
    // lowest panel ends at 4 + 3 * 185 + 180 = 739 and the right column at 8 + 360 + 350 = 718.
    PanelMain->setFixedSize(725, 743);
    ScrollBox1->setWidget(PanelMain);
    buildModulePanels();
    // Tab as the controls read: the device numbers and the timer button on the left, then
    // the unit list editor on the right, then the module panels.
    QWidget::setTabOrder(CBoxUstrZ, BtnPuskTimer);
    QWidget::setTabOrder(BtnPuskTimer, CBoxRazmChange);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Five-second interval; the timer is only created here, not started.
    Timer1->setInterval(5000);
}

// Each action made by the lambda is also added to the window itself, so its shortcut works
// anywhere in the window and not only from a menu or the tool bar.
void TForm1::buildMenuAndActions()
{
    QStyle *st = style();
    auto action = [this](const QString &name, const QString &category, const QString &caption,
                         const QKeySequence &key, const QIcon &icon) {
        auto *a = new QAction(icon, caption, this);
        a->setObjectName(name);
        a->setProperty("category", category);
        a->setToolTip(caption);
        a->setStatusTip(caption);
        // An empty key sequence leaves the action without a shortcut, as for ACreatFile, APort and
        // AAbout.
        if (!key.isEmpty())
            a->setShortcut(key);
        addAction(a);
        return a;
    };
    ACreatFile = action(QStringLiteral("ACreatFile"), QCoreApplication::translate("mainwindow", "Файл"),
                        QCoreApplication::translate("mainwindow", "Создание файла конфигурации"), {}, st->standardIcon(QStyle::SP_FileIcon));
    AOpenFile = action(QStringLiteral("AOpenFile"), QCoreApplication::translate("mainwindow", "Файл"), QCoreApplication::translate("mainwindow", "Открыть файл конфигурации"),
                       QKeySequence(Qt::Key_F3), st->standardIcon(QStyle::SP_DialogOpenButton));
    ASaveFile = action(QStringLiteral("ASaveFile"), QCoreApplication::translate("mainwindow", "Файл"), QCoreApplication::translate("mainwindow", "Сохранить как ..."),
                       QKeySequence(Qt::Key_F2), st->standardIcon(QStyle::SP_DialogSaveButton));
    // The save action keeps its menu caption but gets its own tooltip and status tip, replacing
    // the ones the lambda had set to the caption.
    ASaveFile->setToolTip(QCoreApplication::translate("mainwindow", "Сохранить схему"));
    ASaveFile->setStatusTip(QCoreApplication::translate("mainwindow", "Сохранить схему"));
    AInPort = action(QStringLiteral("AInPort"), QCoreApplication::translate("mainwindow", "Порт"), QCoreApplication::translate("mainwindow", "Ввод с СОМ-порта"),
                     QKeySequence(Qt::Key_F9), st->standardIcon(QStyle::SP_ArrowDown));
    AOutPort = action(QStringLiteral("AOutPort"), QCoreApplication::translate("mainwindow", "Порт"), QCoreApplication::translate("mainwindow", "Вывод на СОМ-порт"),
                      QKeySequence(Qt::Key_F10), st->standardIcon(QStyle::SP_ArrowUp));
    APort = action(QStringLiteral("APort"), QCoreApplication::translate("mainwindow", "Порт"), QCoreApplication::translate("mainwindow", "Настройка СОМ порта"), {},
                   st->standardIcon(QStyle::SP_ComputerIcon));
    AParol = action(QStringLiteral("AParol"), QCoreApplication::translate("mainwindow", "Пароль"), QCoreApplication::translate("mainwindow", "Замена пароля"),
                    QKeySequence(Qt::Key_F8), st->standardIcon(QStyle::SP_MessageBoxWarning));

    buildWatchActions();

    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    N2 = MainMenu1->addMenu(QCoreApplication::translate("mainwindow", "Файл            "));
    N2->setObjectName(QStringLiteral("N2"));
    N2->addAction(ACreatFile);
    N2->addAction(AOpenFile);
    N2->addAction(ASaveFile);
    buildConfigToolsMenu();
    // AValueLog is not created in this function; it must already exist when the File menu is
    // filled here.
    N2->addAction(AValueLog);
    N2Port = MainMenu1->addMenu(QCoreApplication::translate("mainwindow", "Порт   "));
    N2Port->setObjectName(QStringLiteral("N2Port"));
    N2Port->addAction(AInPort);
    N2Port->addAction(AOutPort);
    N2Port->addAction(APort);
    // Finding the devices and the settings of an unknown line (Obr_zelt_scan.cpp).
    AScan = N2Port->addAction(QCoreApplication::translate("mainwindow", "Поиск устройств"));
    AScan->setObjectName(QStringLiteral("AScan"));
    // Scan runs through userCommand, unlike the overview and journal actions of the line code,
    // which connect directly because they start no exchange.
    connect(AScan, &QAction::triggered, this, [this] { userCommand([this] { ScanClick(); }); });
    N2Port->addAction(AMonitor);
    N2Port->addAction(ATrends);
    // Needs N2Port to exist, because it appends AOverview and AJournal to the Port menu after
    // AMonitor and ATrends.
    buildLineActions();
    Parol = MainMenu1->addMenu(QCoreApplication::translate("mainwindow", "         Пароль"));
    Parol->setObjectName(QStringLiteral("Parol"));
    Parol->addAction(AParol);
    // No shortcut and no icon: both arguments are empty.
    AAbout = action(QStringLiteral("AAbout"), QCoreApplication::translate("mainwindow", "Справка"), QCoreApplication::translate("mainwindow", "О программе"), {}, {});
    connect(AAbout, &QAction::triggered, this, [this] { userCommand([this] { AboutClick(); }); });
    NHelp = MainMenu1->addMenu(QCoreApplication::translate("mainwindow", "Справка"));
    NHelp->setObjectName(QStringLiteral("NHelp"));
    NHelp->addAction(AAbout);
}

void TForm1::buildModulePanels()
{
    // The value fields take the current style's tooltip base colour as their background.
    const QColor info = QToolTip::palette().color(QPalette::Inactive, QPalette::ToolTipBase);
    // Panels go two per row: panel n takes column (n - 1) % 2 and row (n - 1) / 2, so panel 3 sits
    // at x 8, y 4 + 185 = 189, and panel 4 at x 8 + 360 = 368 on the same row.
    for (int n = 1; n <= db::ModuleCount; ++n) {
        const int column = (n - 1) % 2;
        const int row = (n - 1) / 2;
        auto *panel = new QFrame(PanelMain);
        panel->setObjectName(QStringLiteral("Panel%1").arg(n));
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setGeometry(8 + column * (kPanelWidth + 10), 4 + row * (kPanelHeight + 5), kPanelWidth, kPanelHeight);

        QLabel *mod = panelLabel(panel, QStringLiteral("Mod%1").arg(n), QCoreApplication::translate("mainwindow", "Модуль"), QRect(4, 3, 64, 20),
                                 kActiveBorder, false);
        setTextColour(mod, kTeal);
        setBold(mod);
        QLabel *tip = new dialogs::FitLabel(QCoreApplication::translate("mainwindow", "отсутствует"), panel);
        styleLabel(tip, QStringLiteral("TipMod%1").arg(n), QRect(70, 3, 238, 20), kActiveBorder, true);
        setTextColour(tip, kTeal);
        setBold(tip);
        auto *prg = new QPushButton(QStringLiteral("Prg"), panel);
        prg->setObjectName(QStringLiteral("Prg%1").arg(n));
        prg->setGeometry(310, 2, 36, 22);

        for (int i = 1; i <= db::InputsPerModule; ++i) {
            const int y = kRowTop + (i - 1) * kRowStep;
            // Field names end in input number, "M", module number: input 2 of module 5 gives
            // Vh2M5, KV2M5, V2M5, RV2M5, NV2M5 and AV2M5.
            const QString suffix = QStringLiteral("%1M%2").arg(i).arg(n);
            QLabel *vh = panelLabel(panel, QStringLiteral("Vh") + suffix, QCoreApplication::translate("mainwindow", "Вход %1").arg(i),
                                    QRect(4, y, 50, kRowHeight), kActiveBorder, false);
            setBold(vh);
            panelLabel(panel, QStringLiteral("KV") + suffix, QString(), QRect(56, y, 66, kRowHeight), info, true);
            QLabel *v = panelLabel(panel, QStringLiteral("V") + suffix, QString(), QRect(124, y, 70, kRowHeight), info, true);
            setBold(v);
            panelLabel(panel, QStringLiteral("RV") + suffix, QString(), QRect(196, y, 52, kRowHeight), info, true);
            panelLabel(panel, QStringLiteral("NV") + suffix, QString(), QRect(250, y, 70, kRowHeight), info, true);
            QLabel *av = panelLabel(panel, QStringLiteral("AV") + suffix, QString(), QRect(322, y, 22, kRowHeight), info, true);
            setBold(av);
        }
        // Every panel starts hidden, so fitPanelArea in the frame code gives the panel area zero
        // height until one is shown.
        panel->hide();
    }
}

} // namespace zelt::ui
