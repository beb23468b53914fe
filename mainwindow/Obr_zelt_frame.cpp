// The main window's frame: the status bar, the room that the module panels get when the
// window is resized, and the window's first place on the screen.

#include "Obr_zelt.h"
#include "PortLossWatch.h"
#include "StatusLine.h"
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace zelt::ui {

namespace {

// Right edge of the widest control row (the unit list editor) and its margin.
constexpr int kContentWidth = 745;
constexpr int kRightMargin = 22;
constexpr int kScrollTop = 112;
constexpr int kBottomMargin = 4;
// The panel area never gets less than one row of panels.
constexpr int kMinScrollHeight = 190;

// The panel area is as tall as its shown panels: no scroll thumb over an empty area.
void fitPanelArea(QWidget *panelMain, int fullHeight)
{
    bool any = false;
    for (const QWidget *panel : panelMain->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        any = any || !panel->isHidden();
    panelMain->setFixedHeight(any ? fullHeight : 0);
}

} // namespace

void TForm1::buildFrame()
{
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    status_ = new StatusLine(statusBar(), ComPortClass, ProgZELT, ServClass);
    ComPortClass.onExchange = [this](int devIndex, bool running) {
        if (status_)
            status_->Exchange(devIndex, running);
    };
    // The window never gets so small that a control row is cut; below that size the panel
    // area scrolls.
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const int chrome = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
    setMinimumSize(std::max(kContentWidth + kRightMargin, status_->MinimumWidth()),
                   chrome + kScrollTop + kMinScrollHeight + kBottomMargin);
    // A port that fails in use costs nothing: polling stops, one message, the window stays.
    // Made after the minimum size: its state and button show only while the port is lost.
    portLoss_ = new PortLossWatch(statusBar(), ComPortClass, *Ctx.msg, [this] { StopTimer(); });
    portLoss_->onChange = [this] {
        if (status_)
            status_->Refresh();
    };
    ComPortClass.onLineLost = [this](const QString &reason) { portLoss_->Lost(reason); };

    // Centred on the screen; on a small screen as large as it allows.
    if (const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect free = s->availableGeometry();
        // The window manager's title bar and borders come on top: the status bar stays on
        // the screen (a 1024 px screen at scale 1.5).
        resize(size().boundedTo(dialogs::UsableSize(s)).expandedTo(minimumSize()));
        move(dialogs::CentredPosition(size(), free, free));
    }
    layoutClientArea();
    // Panels come and go with the reads and the device choice; the area follows them.
    panelAreaHeight_ = PanelMain->height();
    for (QWidget *panel : PanelMain->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        panel->installEventFilter(this);
    fitPanelArea(PanelMain, panelAreaHeight_);
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layoutClientArea();
}

void TForm1::layoutClientArea()
{
    const QWidget *client = centralWidget();
    if (!client || !ScrollBox1)
        return;
    // The panel area takes the room the window has.
    const int width = std::max(kContentWidth - 2, client->width() - 2 - kRightMargin);
    const int height = std::max(kMinScrollHeight, client->height() - kScrollTop - kBottomMargin);
    ScrollBox1->setGeometry(2, kScrollTop, width, height);
}

void TForm1::loginWhenPlaced()
{
    QWindow *handle = windowHandle();
    if (handle && !handle->isExposed() && !loginWaitsForExpose_) {
        loginWaitsForExpose_ = true;
        handle->installEventFilter(this);
        return;
    }
    FormShow();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) && PanelMain &&
        watched->parent() == PanelMain)
        fitPanelArea(PanelMain, panelAreaHeight_);
    if (loginWaitsForExpose_ && watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        loginWaitsForExpose_ = false;
        QTimer::singleShot(0, this, [this] { FormShow(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

QString TForm1::StatusText() const
{
    return status_ ? status_->Text() : QString();
}

} // namespace zelt::ui
