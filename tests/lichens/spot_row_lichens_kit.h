#pragma once
// The lichens of a substance row of the main window's spot list, opened as
// the user does: the row clicked, then right-clicked, and "View Lichens" in
// its menu; the lichen matches window then shows them.
#include "core/MainWindow.h"
#include "lichens/LichenMatches.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

inline void OpenRowLichensByItsMenu(const QString& row)
{
    QTreeWidget* tree = Form1->SpotListView->Tree();
    const QList<QTreeWidgetItem*> found = tree->findItems(row, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    const QPoint at(40, tree->visualItemRect(found[0]).center().y());
    // Clicked first, so that the row alone is chosen whatever was before.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(Form1->SpotListView->SelectedItems().size(), 1u);
    QTest::mouseMove(tree->viewport(), at);
    QTest::mouseClick(Form1->Widget()->windowHandle(), Qt::RightButton, {},
                      tree->viewport()->mapTo(Form1->Widget(), at));
    QMenu* popup = Form1->PopupMenu1->SubMenu();
    ASSERT_TRUE(popup->isVisible());
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(Form1->ViewLichens2->Action()).center());
    QApplication::processEvents();
    ASSERT_TRUE(LichenMatchesForm->Visible());
}
