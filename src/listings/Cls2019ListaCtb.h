#pragma once
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QString>
#include <functional>

namespace db {
class Connection;
}

// An accounting map computed into a work table for a listing script (command MAPACTB): every
// item of the map's lines (MapaSVAT, MapaSVAT_Rubrica, MapaSVAT_Item) valued from the period
// totals of the accounts (Conta, grouped by TaxMaster), then summed per line. The work table
// ends with one row per line: Codigo, Valor, Ctr 1 and CodMapa. The whole run is one unit: a
// failure anywhere (a balance that cannot be read included, so no map is ever short of an item)
// leaves no work table and the result tells where (the step's tag and what failed, its kind
// as the connection classed it, the engine's words apart). The map tables are read
// on the same connection as the accounts. Codes go into the SQL as bound values.
class Cls2019ListaCtb {
public:
    db::Connection* AdoCn = nullptr;

    std::function<void(qint32)> OnInicio;
    std::function<void()> OnPasso;
    std::function<void()> OnFim;

    platform::Resultado ProcessarMapa(const QString& codigoMapa, const QString& tabela, qint16 mesInicial, qint16 mesFinal);
    platform::Resultado CriarTabelaMapa(const QString& tabela);
    // Refused when the new code is taken or the original is missing.
    platform::Resultado DuplicarMapa(const QString& origem, const QString& destino);

    // A work-table name the program accepts: letters, digits and "_" only, at most 64.
    static bool NomeTabelaValido(const QString& tabela);

private:
    struct Falha {
        platform::Resultado r;
    };
    void GerarMapa();
    void ResumirMapa();
    Currency AcumuladoTax(qint32 codigo, int de, int ate, int resultado);
    Currency AcumuladoSaldosDB(qint32 codigo, int de, int ate);
    Currency AcumuladoSaldosCR(qint32 codigo, int de, int ate);
    Currency AcumuladoConta(const QString& codigo, int de, int ate, int resultado);
    Currency AcumuladoSaldosDBConta(const QString& codigo, int de, int ate);
    Currency AcumuladoSaldosCRConta(const QString& codigo, int de, int ate);
    static QString somaPeriodos(const QString& prefixo, int de, int ate);
    static Currency resultado(Currency debito, Currency credito, int r);
    void passo() { if (OnPasso) OnPasso(); }

    QString mapa_, tabela_;
    qint16 doMes_ = 0, aoMes_ = 0, tipoGrupo_ = 0;
};
