// engine/text/PrintString.h: the engine's own printf subset for on-screen numbers and messages.
#pragma once
#include <cstdarg>

// Conversions: %c (an int), %d and %i (an int), %f and %g/%G (a double, taken as a float), %s, and
// %% for one percent sign; flags '#', '+', ' ', '-' (no effect), then '0', a width and a precision.
// Padding always follows the text; only %d and %i fill with zeros. Float digits are truncated, never
// rounded, and there is no exponent form: inf and nan are written as words. Any other conversion
// character is consumed and writes nothing, taking no argument; there are no length modifiers.
//
// Writes at most size - 1 characters and a NUL into buffer (nothing at all when size is 0 or less)
// and returns the number written without the NUL. The text of fmt is never taken from data.
int PrintString(char* buffer, int size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
int VPrintString(char* buffer, int size, const char* fmt, va_list args) __attribute__((format(printf, 3, 0)));
