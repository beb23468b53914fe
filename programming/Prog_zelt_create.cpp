// The module programming dialog: building its controls (header, six rows, buttons), the tab
// order and the row handlers.

#include "Prog_zelt.h"
#include "WindowPlacement.h"

#include "Obrport.h"
#include "Prog_kalibr.h"

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QCoreApplication>

namespace zelt::dialogs {

namespace {

// Fixed size of the form's content in pixels: ScrollableContent is given this size, and the
// buttons are placed from its bottom-right corner.
constexpr int FormWidth = 936;
constexpr int FormHeight = 390;
// Row r has its top at RowTop + RowStep * r, so row 2 starts at 80 + 48 = 128; a row is 21 high,
// which leaves 3 pixels between rows.
constexpr int RowTop = 80;
constexpr int RowStep = 24;
constexpr int RowHeight = 21;
// The headings span 28 to 76, ending just above the first row at 80; bottom alignment keeps
// wrapped heading text next to the rows.
constexpr int HeadingTop = 28;
constexpr int HeadingHeight = 48;

// Left edge and width of each column; NSK/MinSk and VSK/MaxSk share their places.
struct ColumnPlace {
    int x;
    int w;
};
// Each column starts 6 pixels after the end of the one before it (for example 56 + 76 = 132, then
// 138), except the 2-pixel gap after the number column; the last column ends at 836 + 88 = 924,
// inside the 936 width.
constexpr ColumnPlace NumberPlace{6, 48};
constexpr ColumnPlace PozPlace{56, 76};
constexpr ColumnPlace TInpPlace{138, 124};
constexpr ColumnPlace SkPlace{268, 94};
constexpr ColumnPlace RazmPlace{368, 80};
constexpr ColumnPlace NSKPlace{454, 72};
constexpr ColumnPlace VSKPlace{532, 72};
constexpr ColumnPlace TUstPlace{610, 64};
constexpr ColumnPlace UstPlace{680, 72};
constexpr ColumnPlace UstaPlace{758, 72};
constexpr ColumnPlace ZonaPlace{836, 88};

// Colour of the module type line and of every column heading.
const QColor Olive(128, 128, 0);

// Object names count from 1 like the row labels: rowName("Poz", 0) gives "Poz1".
QString rowName(const char *prefix, int row)
{
    return QLatin1String(prefix) + QString::number(row + 1);
}

// Only the WindowText role changes, which is the role a QLabel paints its text with; the rest of
// the palette is kept.
void setTextColour(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

// Starts from a copy of the given font, so the family and the 13-pixel size set on the dialog stay
// and only bold and underline change.
QFont boldFont(const QFont &base, bool underline)
{
    QFont f = base;
    f.setBold(true);
    f.setUnderline(underline);
    return f;
}

} // namespace

// hintView_ starts null and is set in createHeader once ErrorText exists.
TFormPROG::TFormPROG(AppContext &ctx, QWidget *parent) : QDialog(parent), ctx_(ctx), hintView_(nullptr)
{
    setObjectName(QStringLiteral("FormPROG"));
    setWindowTitle(QCoreApplication::translate("dialogs", "Программирование ZELT"));
    // A pixel size, not a point size, keeps the text in step with the fixed pixel geometry of
    // every control.
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(13);
    setFont(f);
    // The entry checks show their error boxes through the program's messenger.
    if (ctx_.serv && !ctx_.serv->Messenger)
        ctx_.serv->Messenger = ctx_.msg;

    // The tab chain and the row connections use the widgets these three create, so they must be
    // called after them.
    createHeader();
    createRows();
    createButtons();
    // On a screen smaller than the form (a laptop at scale 1.5) the form scrolls.
    ScrollableContent(this, QSize(FormWidth, FormHeight));
    setTabOrderChain();
    for (int row = 0; row < RowCount; ++row)
        connectRow(row);
}

TFormPROG::~TFormPROG()
{
    // The children outlive this part of the object: no handler may run for them any more.
    ErrorText->removeEventFilter(this);
    // connectRow installed the filter on the edits and combo boxes held in RowTable; the row
    // number labels are not in RowTable and never had one.
    for (const auto &row : RowTable)
        for (QWidget *w : row)
            w->removeEventFilter(this);
}

void TFormPROG::createHeader()
{
    // Every label made here shows plain text and is a child of the dialog, which owns and deletes
    // it.
    const auto label = [this](const char *name, const QString &text, QRect place) {
        auto *l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText); // the module's type line comes from the device
        l->setObjectName(QLatin1String(name));
        l->setGeometry(place);
        return l;
    };
    // The header line reads "Модуль", then the module number (LabNMod) and the type line
    // (LabTMod), which start empty and are filled by LoadModule.
    LabMod = label("LabMod", QCoreApplication::translate("dialogs", "Модуль"), QRect(16, 8, 60, 18));
    LabMod->setFont(boldFont(font(), false));
    setTextColour(LabMod, Qt::blue);
    LabNMod = label("LabNMod", QString(), QRect(80, 8, 24, 18));
    LabNMod->setFont(boldFont(font(), true));
    setTextColour(LabNMod, Qt::blue);
    LabTMod = label("LabTMod", QString(), QRect(112, 8, 520, 18));
    LabTMod->setFont(boldFont(font(), true));
    setTextColour(LabTMod, Olive);

    // ErrorText is the error marker: hidden until hint() shows it, with mouse tracking and this
    // dialog as its event filter so the dialog receives mouse moves over it.
    ErrorText = label("ErrorText", QCoreApplication::translate("dialogs", "ошибка"), QRect(640, 8, 60, 18));
    ErrorText->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ErrorText->setAlignment(Qt::AlignCenter);
    ErrorText->setAutoFillBackground(true);
    QPalette p = ErrorText->palette();
    p.setColor(QPalette::Window, QColor(255, 170, 170));
    ErrorText->setPalette(p);
    ErrorText->setMouseTracking(true);
    ErrorText->installEventFilter(this);
    ErrorText->hide();
    // Built only after ErrorText exists; hint() passes it to ShowErrorHint.
    hintView_ = HintView(ErrorText);

    struct Heading {
        const char *name;
        const char *text;
        ColumnPlace place;
    };
    // QT_TRANSLATE_NOOP only marks the texts for translation; they are translated in the loop
    // below. Each heading takes its column's place, so the NSK and VSK headings also stand over
    // the MinSk and MaxSk boxes that share those places.
    static const Heading headings[] = {
        {"LabVh", QT_TRANSLATE_NOOP("dialogs", "    №     входа"), NumberPlace},
        {"Label7", QT_TRANSLATE_NOOP("dialogs", "технолог. позиция"), PozPlace},
        {"Label10", QT_TRANSLATE_NOOP("dialogs", "входной сигнал"), TInpPlace},
        {"LabKodSk", QT_TRANSLATE_NOOP("dialogs", "шкала"), SkPlace},
        {"LabelRazm", QT_TRANSLATE_NOOP("dialogs", "размерн."), RazmPlace},
        {"Label8", QT_TRANSLATE_NOOP("dialogs", "  min шкалы"), NSKPlace},
        {"Label9", QT_TRANSLATE_NOOP("dialogs", "max шкалы"), VSKPlace},
        {"LabTUst", QT_TRANSLATE_NOOP("dialogs", "  тип уставки"), TUstPlace},
        {"LabUst1", QT_TRANSLATE_NOOP("dialogs", "уставка 1"), UstPlace},
        {"LabUst2", QT_TRANSLATE_NOOP("dialogs", "уставка 2"), UstaPlace},
        {"Label11", QT_TRANSLATE_NOOP("dialogs", "    зона нечувст.,%."), ZonaPlace},
    };
    for (const Heading &h : headings) {
        QLabel *l = label(h.name, QCoreApplication::translate("dialogs", h.text), QRect(h.place.x, HeadingTop, h.place.w, HeadingHeight));
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        l->setFont(boldFont(font(), false));
        setTextColour(l, Olive);
    }
    // The loop keeps no pointers, so these two labels are found again by the object names given in
    // the table; both stay hidden until LoadModule shows them for the module types that use those
    // columns.
    Label10 = findChild<QLabel *>(QStringLiteral("Label10"));
    Label11 = findChild<QLabel *>(QStringLiteral("Label11"));
    Label10->hide();
    Label11->hide();
}

void TFormPROG::createRows()
{
    // Places a widget in column c of the given row, so every control in a row shares the same top
    // and height.
    const auto place = [](QWidget *w, ColumnPlace c, int row) {
        w->setGeometry(c.x, RowTop + RowStep * row, c.w, RowHeight);
    };
    for (int row = 0; row < RowCount; ++row) {
        // The number label is not kept in RowTable, so it takes no part in the tab chain, the
        // event filter or the row handlers.
        auto *number = new QLabel(QString::number(row + 1), this);
        number->setObjectName(rowName("Label", row));
        number->setAlignment(Qt::AlignCenter);
        number->setFont(boldFont(font(), true));
        setTextColour(number, Qt::black);
        place(number, NumberPlace, row);

        // These lambdas capture row by reference, so every widget's object name carries the row
        // being built.
        const auto newEdit = [&](const char *prefix, ColumnPlace c, int maxLength) {
            auto *e = new QLineEdit(this);
            e->setObjectName(rowName(prefix, row));
            e->setMaxLength(maxLength);
            place(e, c, row);
            return e;
        };
        const auto newCombo = [&](const char *prefix, ColumnPlace c) {
            auto *b = new QComboBox(this);
            b->setObjectName(rowName(prefix, row));
            place(b, c, row);
            return b;
        };
        // RowTable[row] is indexed by Column; NSK/MinSk and VSK/MaxSk are given the same place,
        // and showFreeScale keeps only one widget of each pair visible.
        auto &r = RowTable[row];
        // The position text takes at most 8 characters; every numeric field takes at most 7.
        QLineEdit *poz = newEdit("Poz", PozPlace, 8);
        poz->setToolTip(QCoreApplication::translate("dialogs", "ввод текстового реквизита выхода"));
        r[ColPoz] = poz;
        r[ColTInp] = newCombo("TInp", TInpPlace);
        r[ColSk] = newCombo("Sk", SkPlace);
        r[ColRazm] = newCombo("Razm", RazmPlace);
        r[ColNSK] = newEdit("NSK", NSKPlace, 7);
        r[ColMinSk] = newCombo("MinSk", NSKPlace);
        r[ColVSK] = newEdit("VSK", VSKPlace, 7);
        r[ColMaxSk] = newCombo("MaxSk", VSKPlace);
        r[ColTUst] = newCombo("TUst", TUstPlace);
        r[ColUst] = newEdit("Ust", UstPlace, 7);
        r[ColUsta] = newEdit("Usta", UstaPlace, 7);
        r[ColZonaIns] = newEdit("ZonaIns", ZonaPlace, 7);

        // The signal box and the dead zone field start hidden and loadRow shows them by module
        // type; the scale list added here is replaced by loadRow from the item sources.
        combo(row, ColTInp)->hide();
        edit(row, ColZonaIns)->hide();
        combo(row, ColSk)->addItems(db::scaleTypeNames());
        combo(row, ColTUst)->addItems(db::setpointTypeNames());
    }
}

void TFormPROG::createButtons()
{
    // Four hidden combo boxes that only hold item lists: loadRow copies from index 0 for type 3
    // modules, from 1 for every other type, and from 2 or 3 into the signal box of types 1 and 4.
    const QStringList lists[4] = {db::fenoSensorNames(), db::scaleTypeNames(), db::koraSignalNames(),
                                  db::piraSignalNames()};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QComboBox(this);
        b->setObjectName(QStringLiteral("ComboBox%1").arg(i + 1));
        b->addItems(lists[i]);
        b->setGeometry(16, 300 + 24 * i, 100, RowHeight);
        b->hide();
        sources_[i] = b;
    }
    const auto button = [this](const char *name, const QString &text, QRect place) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(place);
        // Enter in a field moves on; it never presses a button that has no focus.
        b->setAutoDefault(false);
        return b;
    };
    // OK sits at x = 936 - 112 = 824, y = 390 - 44 = 346; the calibration button is 36 pixels
    // above it, and Save, hidden, is 104 pixels to its left.
    OK = button("OK", QStringLiteral("OK"), QRect(FormWidth - 112, FormHeight - 44, 96, 28));
    ButKalibr = button("ButKalibr", QCoreApplication::translate("dialogs", "Калибровка"), QRect(FormWidth - 112, FormHeight - 80, 96, 28));
    Save = button("Save", QStringLiteral("Save"), QRect(FormWidth - 216, FormHeight - 44, 96, 28));
    Save->hide();
    connect(OK, &QPushButton::clicked, this, &TFormPROG::OKClick);
    connect(ButKalibr, &QPushButton::clicked, this, &TFormPROG::ButKalibrClick);
    connect(Save, &QPushButton::clicked, this, &TFormPROG::SaveClick);
}

void TFormPROG::setTabOrderChain()
{
    // The chain starts at OK, so Tab from OK enters the first row's position field; hidden widgets
    // in the chain are passed over when focus moves.
    QList<QWidget *> chain{OK};
    // Row by row as they stand, the dead zone last in its row (Enter follows this chain);
    // then the hidden item sources and the buttons.
    static constexpr Column rowOrder[] = {ColPoz, ColTInp, ColSk,  ColRazm, ColNSK, ColMinSk,
                                          ColVSK, ColMaxSk, ColTUst, ColUst, ColUsta, ColZonaIns};
    for (int row = 0; row < RowCount; ++row)
        for (Column c : rowOrder)
            chain.append(RowTable[row][c]);
    for (QComboBox *b : sources_)
        chain.append(b);
    chain.append(Save);
    chain.append(ButKalibr);
    // Each call links one widget to the next, so focus moves through the widgets in list order.
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void TFormPROG::connectRow(int row)
{
    // Changes made by the program block the combo boxes' signals and never emit textEdited,
    // so these run on the user's edits only.
    for (Column c : {ColPoz, ColNSK, ColVSK, ColUst, ColUsta, ColZonaIns}) {
        QLineEdit *e = edit(row, c);
        // The lambda passes the edit itself, so the handler knows which field changed; with this
        // as context the connection ends when the dialog is destroyed.
        connect(e, &QLineEdit::textEdited, this, [this, e] { Poz1Change(e); });
        e->installEventFilter(this);
    }
    for (Column c : {ColSk, ColRazm, ColTUst, ColTInp, ColMinSk, ColMaxSk}) {
        QComboBox *b = combo(row, c);
        // Any change of a combo box's index marks the module as unsaved through Poz1Change.
        connect(b, &QComboBox::currentIndexChanged, this, [this, b] { Poz1Change(b); });
        b->installEventFilter(this);
    }
    QComboBox *sk = combo(row, ColSk);
    // activated is emitted only for a choice made by the user, so these handlers do not run when
    // loadRow sets an index; the scale handler also gets the chosen index.
    connect(sk, &QComboBox::activated, this, [this, sk](int index) { Sk1Click(sk, index); });
    QComboBox *razm = combo(row, ColRazm);
    connect(razm, &QComboBox::activated, this, [this, razm] { Razm1Click(razm); });
    QComboBox *minSk = combo(row, ColMinSk);
    connect(minSk, &QComboBox::activated, this, [this, minSk] { MinSk1Click(minSk); });
    QComboBox *maxSk = combo(row, ColMaxSk);
    connect(maxSk, &QComboBox::activated, this, [this, maxSk] { MaxSk2Click(maxSk); });
}

} // namespace zelt::dialogs
