/*
 * GoogleTest finds these overloads by argument-dependent lookup, so they sit in the namespace of
 * the Qt types they print.
 */
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable failure messages for Qt strings and pixel geometry.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
// Two entries print as {"a", "b"}; an empty list prints {""}, just like a list holding one empty
// string.
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << "{" << ('"' + list.join("\", \"") + '"').toStdString() << "}";
}
inline void PrintTo(const QPoint& point, std::ostream* out) {
    *out << "(" << point.x() << ", " << point.y() << ")";
}
inline void PrintTo(const QSize& size, std::ostream* out) {
    *out << size.width() << "×" << size.height();
}
inline void PrintTo(const QRect& rect, std::ostream* out) {
    *out << "(" << rect.x() << ", " << rect.y() << " " << rect.width() << "×" << rect.height() << ")";
}
QT_END_NAMESPACE
