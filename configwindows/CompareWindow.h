#pragma once
// The window that lists the differences of two configurations in a table (module, input,
// field, the two values): "Файл → Сравнить с устройством" and "Показать изменения" before F10.

#include "ConfigCompare.h"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace zelt::configwindows {

class CompareWindow : public QDialog {
    Q_OBJECT
public:
    // titleA / titleB name the two columns of values ("в устройстве", "в файле").
    CompareWindow(const QString &heading, const QString &titleA, const QString &titleB,
                  const QList<configtools::Difference> &diffs, QWidget *parent = nullptr);

    QTableWidget *Table = nullptr;
    QLabel *Heading = nullptr;
};

} // namespace zelt::configwindows
