#pragma once
#include <QString>

namespace db {
class Connection;
}

// The accounting-map calculator the listing command MAPACTB hands its map to. The accounting
// maps themselves (MapaSVAT and its rubrics) are not part of this program yet: ProcessarMapa
// computes nothing and says so in Mensagem.
class Cls2019ListaCtb {
public:
    db::Connection* AdoCn = nullptr;
    QString Mensagem;
    bool ProcessarMapa(const QString& codigoMapa, const QString& tabela, qint16 mesInicial, qint16 mesFinal);
};
