#pragma once
// A file's bytes, for tests that check what was written or left untouched,
// and for those that put a file in place first.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

// The whole file; `missing` when it cannot be read.
inline QByteArray FileBytes(const QString& path, const QByteArray& missing = {})
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : missing;
}

// Creates or replaces the file with `bytes`.
inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
