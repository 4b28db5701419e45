#pragma once
#include <QTranslator>

// Corrections to Qt's own Portuguese catalogues where they are wrong ("FIcheiros do tipo:" in
// the file dialog): installed after them, so it is asked first; anything else it leaves to
// them (an empty answer).
class TraducaoPropria : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* contexto, const char* texto, const char* desambiguacao = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }
};
