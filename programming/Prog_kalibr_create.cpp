// The calibration window's controls: header, seven rows, timer button, and the label
// references the database draws into.

#include "Prog_kalibr.h"

#include "FitLabel.h"

#include "Obrport.h"
#include "WidgetViews.h"

#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QCoreApplication>

namespace zelt::dialogs {

namespace {

// Column positions inside the panel, left to right as in the main window's module panels.
constexpr int RowTop = 34;
// Row r's top edge is RowTop + RowStep * (r - 1), so row 1 sits at 34 and row 7 at 34 + 144 = 178;
// a step of 24 against a height of 21 leaves 3 pixels between rows.
constexpr int RowStep = 24;
constexpr int RowHeight = 21;
// From KV to AV each column starts 4 pixels after the previous one ends, e.g. XKV = 8 + 52 + 4 =
// 64 and XV = 64 + 66 + 4 = 134; the speed button and the two scale buttons sit a little further
// apart.
constexpr int XVh = 8, WVh = 52;
constexpr int XKV = 64, WKV = 66;
constexpr int XV = 134, WV = 70;
constexpr int XRV = 208, WRV = 52;
constexpr int XNV = 264, WNV = 68;
constexpr int XAV = 336, WAV = 21;
constexpr int XSp = 364, WSp = 24;
constexpr int XMin = 398, WMin = 46;
constexpr int XMax = 450, WMax = 46;

// Creates a child label of parent with its object name, text and geometry set; the value columns
// get their look from styleValueLabel on top of this.
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, QRect geometry)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText); // tags, values and units of the device
    l->setObjectName(name);
    l->setGeometry(geometry);
    return l;
}

// The look of a value-column label: info background, sunken, centred.
QLabel *styleValueLabel(QLabel *l, db::Rgb background, bool bold)
{
    // Returns the same label it was given, so makeValueLabel can create and style in one
    // expression.
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAlignment(Qt::AlignCenter);
    // Without auto-fill a QLabel does not paint its Window colour, so the background set just
    // below would not show.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, toQColor(background));
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QLabel *makeValueLabel(QWidget *parent, const QString &name, QRect geometry, db::Rgb background, bool bold)
{
    // Value labels start with no text; the database fills them later through the row's LabelView
    // objects.
    return styleValueLabel(makeLabel(parent, name, QString(), geometry), background, bold);
}

void makeBold(QWidget *w)
{
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

} // namespace

TFormKalibr::TFormKalibr(AppContext &ctx, QWidget *parent) : QDialog(parent), ctx_(ctx)
{
    FormCreate();
}

// The owner destroys its dialogs before the database, so the references can be taken back.
TFormKalibr::~TFormKalibr()
{
    // Without a database nothing was handed out in giveReferencesToDatabase, so there is nothing
    // to take back.
    if (!ctx_.db)
        return;
    for (int i = 0; i < RowCount; ++i) {
        // A reference is cleared only while it still points at this window's own view; one that
        // has since been set to something else is left alone.
        if (ctx_.db->KalVRef[i] == rows_[i].vView.get())
            ctx_.db->KalVRef[i] = nullptr;
        if (ctx_.db->KalNVRef[i] == rows_[i].nvView.get())
            ctx_.db->KalNVRef[i] = nullptr;
        if (ctx_.db->KalRVRef[i] == rows_[i].rvView.get())
            ctx_.db->KalRVRef[i] = nullptr;
        if (ctx_.db->KalKVRef[i] == rows_[i].kvView.get())
            ctx_.db->KalKVRef[i] = nullptr;
        if (ctx_.db->KalAVRef[i] == rows_[i].avView.get())
            ctx_.db->KalAVRef[i] = nullptr;
    }
}

void TFormKalibr::FormCreate()
{
    setObjectName(QStringLiteral("FormKalibr"));
    setWindowTitle(QCoreApplication::translate("dialogs", "Калибровка аналоговых входов ZELT"));
    setFixedSize(572, 312);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);

    Button1 = new QPushButton(QCoreApplication::translate("dialogs", "Пуск и остановка таймера"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(8, 252, 190, 25);
    Button1->setAutoDefault(false);
    // The lambda drops the bool of clicked, since Button1Click takes no argument.
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    Label1 = makeLabel(this, QStringLiteral("Label1"), QCoreApplication::translate("dialogs", "запущен таймер"), QRect(212, 256, 140, 17));
    makeBold(Label1);
    Label1->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, &TFormKalibr::Timer1Timer);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(2);
    Panel1->setGeometry(8, 8, 556, 232);

    // Without a database the value labels use the default info colour.
    const db::Rgb info = ctx_.db ? ctx_.db->InfoBackground : db::ColourInfoBackgroundDefault;
    Mod1 = makeLabel(Panel1, QStringLiteral("Mod1"), QCoreApplication::translate("dialogs", "Модуль"), QRect(XVh, 8, WVh, RowHeight));
    Mod1->setAlignment(Qt::AlignCenter);
    makeBold(Mod1);
    // The module type line carries the long identification text: it fits itself to its width.
    TipMod = new FitLabel(Panel1);
    TipMod->setObjectName(QStringLiteral("TipMod"));
    // The type line spans from the KV column to 8 pixels before the speed buttons: 364 - 64 - 8 =
    // 292 pixels wide.
    TipMod->setGeometry(XKV, 8, XSp - XKV - 8, RowHeight);
    styleValueLabel(TipMod, info, true);
    StaticText7 = makeLabel(Panel1, QStringLiteral("StaticText7"), QCoreApplication::translate("dialogs", "Калибровка"),
                            QRect(XMin, 8, XMax + WMax - XMin, RowHeight));
    StaticText7->setAlignment(Qt::AlignCenter);
    StaticText7->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    // Rows are numbered 1..RowCount here and in every row method; rows_ holds them at index r - 1.
    for (int r = 1; r <= RowCount; ++r)
        buildRow(Panel1, r);
    // The seventh row starts hidden, while rows 1..6 stay visible.
    setRowShown(RowCount, false);
    // Runs only after every row is built, so each reference handed over points at an existing
    // view.
    giveReferencesToDatabase();
}

void TFormKalibr::buildRow(QFrame *panel, int r)
{
    Row &row = rows_[r - 1];
    // For example, r = 3 gives y = 34 + 24 * 2 = 82.
    const int y = RowTop + RowStep * (r - 1);
    const db::Rgb info = ctx_.db ? ctx_.db->InfoBackground : db::ColourInfoBackgroundDefault;
    const QString n = QString::number(r);

    // Rows 1..6 get a numbered input caption; only the last row (r == RowCount) gets the separate
    // caption.
    row.Vh = makeLabel(panel, QStringLiteral("Vh%1M1").arg(n),
                       r < RowCount ? QCoreApplication::translate("dialogs", "Вход %1").arg(n) : QCoreApplication::translate("dialogs", "Тхс"),
                       QRect(XVh, y, WVh, RowHeight));
    row.Vh->setAlignment(Qt::AlignCenter);
    makeBold(row.Vh);
    row.KV = makeValueLabel(panel, QStringLiteral("KV%1M1").arg(n), QRect(XKV, y, WKV, RowHeight), info, false);
    row.V = makeValueLabel(panel, QStringLiteral("V%1M1").arg(n), QRect(XV, y, WV, RowHeight), info, true);
    row.RV = makeValueLabel(panel, QStringLiteral("RV%1M1").arg(n), QRect(XRV, y, WRV, RowHeight), info, false);
    row.NV = makeValueLabel(panel, QStringLiteral("NV%1M1").arg(n), QRect(XNV, y, WNV, RowHeight), info, false);
    row.AV = makeValueLabel(panel, QStringLiteral("AV%1M1").arg(n), QRect(XAV, y, WAV, RowHeight), info, true);

    // Checkable, not auto-exclusive: one pressed at most, but all may be up; the click
    // handler releases the others itself.
    row.SpBut = new QToolButton(panel);
    // Object names carry the row number, e.g. SpBut3, KalMin3 and V3M1 for row 3.
    row.SpBut->setObjectName(QStringLiteral("SpBut%1").arg(n));
    row.SpBut->setCheckable(true);
    row.SpBut->setAutoExclusive(false);
    row.SpBut->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    row.SpBut->setToolTip(QCoreApplication::translate("dialogs", "режим калибровки входа"));
    // One pixel above and two pixels taller than the labels, so the button overlaps its row by one
    // pixel top and bottom.
    row.SpBut->setGeometry(XSp, y - 1, WSp, RowHeight + 2);
    // r is captured by value, so each row's lambda passes its own row number to the handler.
    connect(row.SpBut, &QToolButton::clicked, this, [this, r](bool checked) { speedButtonClicked(r, checked); });

    row.KalMin = new QPushButton(QStringLiteral("Min"), panel);
    row.KalMin->setObjectName(QStringLiteral("KalMin%1").arg(n));
    row.KalMin->setGeometry(XMin, y - 1, WMin, RowHeight + 2);
    row.KalMin->setAutoDefault(false);
    // Both scale buttons start disabled; nothing in this file enables them.
    row.KalMin->setEnabled(false);
    connect(row.KalMin, &QPushButton::clicked, this, [this, r] { KalMin1Click(r); });

    row.KalMax = new QPushButton(QStringLiteral("Max"), panel);
    row.KalMax->setObjectName(QStringLiteral("KalMax%1").arg(n));
    row.KalMax->setGeometry(XMax, y - 1, WMax, RowHeight + 2);
    row.KalMax->setAutoDefault(false);
    row.KalMax->setEnabled(false);
    connect(row.KalMax, &QPushButton::clicked, this, [this, r] { KalMax1Click(r); });

    // Each view wraps one label and is owned by the row, so it lives exactly as long as this
    // window, which is what the destructor's clean-up relies on.
    row.vView = std::make_unique<LabelView>(row.V);
    row.nvView = std::make_unique<LabelView>(row.NV);
    row.rvView = std::make_unique<LabelView>(row.RV);
    row.kvView = std::make_unique<LabelView>(row.KV);
    row.avView = std::make_unique<LabelView>(row.AV);
}

// The database draws the rows through these references; they live as long as this window.
void TFormKalibr::giveReferencesToDatabase()
{
    if (!ctx_.db)
        return;
    for (int i = 0; i < RowCount; ++i) {
        // Overwrites whatever the database held at index i, so the most recently constructed
        // calibration window is the one the database draws into.
        ctx_.db->KalVRef[i] = rows_[i].vView.get();
        ctx_.db->KalNVRef[i] = rows_[i].nvView.get();
        ctx_.db->KalRVRef[i] = rows_[i].rvView.get();
        ctx_.db->KalKVRef[i] = rows_[i].kvView.get();
        ctx_.db->KalAVRef[i] = rows_[i].avView.get();
    }
}

void TFormKalibr::setRowShown(int r, bool shown)
{
    // r must be 1..RowCount; unlike the accessors below, this has no range check.
    Row &row = rows_[r - 1];
    // The casts give the initializer list one element type, QWidget *, so all nine controls of the
    // row go through the same loop.
    for (QWidget *w : {static_cast<QWidget *>(row.Vh), static_cast<QWidget *>(row.V), static_cast<QWidget *>(row.NV),
                       static_cast<QWidget *>(row.RV), static_cast<QWidget *>(row.KV), static_cast<QWidget *>(row.AV),
                       static_cast<QWidget *>(row.SpBut), static_cast<QWidget *>(row.KalMin),
                       static_cast<QWidget *>(row.KalMax)})
        w->setVisible(shown);
}

QToolButton *TFormKalibr::speedButton(int row) const
{
    // A row outside 1..RowCount, e.g. 0 or 8, yields null instead of indexing past rows_.
    return row >= 1 && row <= RowCount ? rows_[row - 1].SpBut : nullptr;
}

QPushButton *TFormKalibr::minButton(int row) const
{
    // Same range rule as speedButton: null for any row outside 1..RowCount.
    return row >= 1 && row <= RowCount ? rows_[row - 1].KalMin : nullptr;
}

QPushButton *TFormKalibr::maxButton(int row) const
{
    // Same range rule as speedButton; the Max button of row r is rows_[r - 1].KalMax.
    return row >= 1 && row <= RowCount ? rows_[row - 1].KalMax : nullptr;
}

} // namespace zelt::dialogs
