#pragma once

class QCalendarWidget;

// What every date and time field of the program does, installed once at start-up:
// - a click into a field selects the part of the date or time under the pointer (year, month,
//   hour ...), so that typed digits replace it, as after Tab;
// - every field takes a date or time typed as digits (TakeTypedDigits), after a click, Home or
//   Ctrl+A alike;
// - Alt+Down and F4 open a date field's calendar;
// - every calendar, a field's drop-down one included, names months and weekdays in Chinese,
//   Monday first.
void InstallDateTimeEditing();

// Chinese month and weekday names (一 二 ... 日), Monday first.
void MakeCalendarChinese(QCalendarWidget* calendar);
