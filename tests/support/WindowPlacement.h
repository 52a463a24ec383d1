#pragma once
// Windows side by side as the user sees them: by their frames on screen.
#include "framework/Forms.h"

#include <QRect>
#include <QWidget>
#include <gtest/gtest.h>

// The first window ends at the line and the second begins there, frame to
// frame, neither over the other.
inline void ExpectSideBySideAt(TForm* left, TForm* right, int line)
{
    const QRect l = left->Widget()->frameGeometry(), r = right->Widget()->frameGeometry();
    EXPECT_FALSE(l.intersects(r));
    EXPECT_EQ(l.right() + 1, line);
    EXPECT_EQ(r.left(), line);
}
