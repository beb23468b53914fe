#pragma once
// The window "Поиск устройств" (menu "Порт"): scans a range of numbers on the open line with a
// progress bar and a Stop button, lists what answers as it is found, and finds the line's
// speed and format. A double-click or Enter on a row chooses that number; the main window then
// selects and reads it. The scan runs one request per turn of the event loop, so the window
// keeps painting and Stop is heard between two numbers.

#include "AppContext.h"
#include "LineDetector.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace zelt::scan {

class ScanWindow : public QDialog {
    Q_OBJECT
public:
    explicit ScanWindow(dialogs::AppContext &ctx, QWidget *parent = nullptr);
    ~ScanWindow() override;

    // Called when the engineer applies settings that the detection found (the port dialog
    // keeps its selections in step).
    std::function<void(const LineFormat &)> onSettingsApplied;

    // The number chosen with a double-click or Enter (0: none).
    int ChosenNumber() const { return chosen_; }
    bool Running() const { return scanner_ || detector_; }

    void StartClick();
    void StopClick();
    void DetectClick();
    // Chooses the number of the given row and closes the window with OK.
    void ChooseRow(int row);

    QSpinBox *From = nullptr;
    QSpinBox *To = nullptr;
    QPushButton *Start = nullptr;
    QPushButton *Stop = nullptr;
    QPushButton *Detect = nullptr;
    QPushButton *Close = nullptr;
    QProgressBar *Progress = nullptr;
    QTableWidget *Found = nullptr;
    QLabel *State = nullptr;
    QPlainTextEdit *Journal = nullptr;

public slots:
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void scanStep();
    void detectStep();
    void finishDetect();
    void addRow(const ScanEntry &e, const QString &kind);
    void setRunning(bool running);

    dialogs::AppContext &ctx_;
    QTimer stepper_;
    std::unique_ptr<LineScanner> scanner_;
    std::unique_ptr<LineDetector> detector_;
    link::TPortSettings before_; // the port's settings when the detection started
    bool portWasOpen_ = false;
    int found_ = 0;
    int chosen_ = 0;
};

} // namespace zelt::scan
