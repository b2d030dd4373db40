// Headers that almost every file of the program includes, compiled once per library.
#pragma once
#ifdef __cplusplus
#include <QtCore>
#include <QtGui>
#include <QtSql>
#include <QtWidgets>
#include <functional>
#include <memory>
#include <stdexcept>
#endif
