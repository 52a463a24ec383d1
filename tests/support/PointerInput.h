#pragma once
// The pointer on a window's rows and radio buttons, where the user clicks
// them.
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

// The middle of the caption of the one row captioned `caption`, in the
// coordinates of the rows (the tree's viewport); when the tree has no such
// row or more than one, a failure of the test and a null point.
inline QPoint RowCaptionPoint(QTreeWidget* tree, const QString& caption)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(caption, Qt::MatchExactly);
    if (found.size() != 1) {
        ADD_FAILURE() << "no row " << caption.toStdString();
        return {};
    }
    return QPoint(40, tree->visualItemRect(found[0]).center().y());
}

// Clicks the radio button captioned `caption` in `group` on its round
// button; false when the group has none.
inline bool ClickRadioButton(QWidget* group, const QString& caption)
{
    for (QRadioButton* button : group->findChildren<QRadioButton*>())
        if (button->text() == caption) {
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
            return true;
        }
    return false;
}
