#pragma once
#include "platform/Resultado.h"
#include "print/layouts/Cls07EditObj.h"

#include <QHash>
#include <QString>
#include <vector>

namespace db { class Connection; }

// The print map of the current run. The layout text (ConfModelo) holds one row a line:
// its key, then tab-separated name=value pairs; "\t" and "\n" inside a value are written
// as "\\t" and "\\n". Positions and options may be named one by one or stand in the rows'
// fixed-width texts "Dimensoes" and "Opcoes" (Cls07EditObj); the program writes the latter.
class cls2004ConfigMapa {
public:
    qint16 TipoMapa = 0;
    float BottomMargin = 800, TopMargin = 800, RightMargin = 800, LeftMargin = 800;
    QString Modelo;
    // The stored printer when a queue of that exact name exists, else the default ("").
    QString DeviceName() const;
    void setDeviceName(const QString& nome) { device_ = nome; }
    // The stored printer name itself, installed or not.
    const QString& NomeImpressora() const { return device_; }

    // Whether a Modelos row of that code (trimmed) was found (none without an open connection);
    // the map's elements are loaded for map types above 0. A code not found keeps what the last
    // load left. A query that fails is the engine's failure, its words apart.
    platform::ResultadoDe<bool> LoadMapa(const QString& codigo, db::Connection* cn);

    const std::vector<Cls07EditObj>& Elementos() const { return elementos_; }
    const Cls07EditObj* Linha(const QString& chave) const;
    static std::vector<Cls07EditObj> LeLayout(const QString& texto);
    // The layout text of the rows, as LeLayout reads it back.
    static QString EscreveLayout(const std::vector<Cls07EditObj>& linhas);

    // The row "E<k>", or null when the map has none.
    Cls07EditObj* SetColumn(int k);
    // A new row "E<k>" (its caption "E<k>"), or null when the map has that row already.
    Cls07EditObj* AddColumn(int k);

private:
    QString device_;
    std::vector<Cls07EditObj> elementos_;
};

cls2004ConfigMapa& configMapa();
