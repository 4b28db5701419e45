#pragma once

class QStyle;

namespace widgets {

// The program's style: the platform's own, drawing every element with one palette object per
// set of colours. Qt's styles keep each picture they cache under a key made of the palette's
// serial number, and Qt 6.4 keeps those keys after the pictures go: every widget given a
// palette of its own (each grid, each start's screens) left about 5 KB behind for good.
QStyle* estiloPaletasEstaveis(QStyle* base = nullptr); // base: the platform's style when null

// Installs it on the application, once; later calls do nothing.
void instalaEstiloPaletas();

} // namespace widgets
