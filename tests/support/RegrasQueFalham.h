#pragma once
// Document types' rules that cannot be read or run, or that refuse, for the tests of the work
// that runs them.
#include "db/Connection.h"

#include <QString>
#include <gtest/gtest.h>
#include <vector>

namespace kvtest {

// A rule whose reading or run fails, and the words the failure is told under.
struct RegraQueFalha {
    const char* caso;
    int ordem;       // beyond the 16 bits of an order number: the rules cannot be read
    const char* sql; // a statement the engine fails: the run fails
    QString texto;
};

inline const std::vector<RegraQueFalha>& regrasQueFalham()
{
    static const std::vector<RegraQueFalha> casos{
        {"an order number out of range", 40000, "SELECT 1", QStringLiteral("ERRO GRAVE A CARREGAR REGRAS:")},
        {"a statement the engine fails", 1, "SELECT x FROM TabelaQueNaoExiste", QStringLiteral("ERRO GRAVE A VALIDAR REGRAS:")},
    };
    return casos;
}

// The one rule of the place, in place of any before (written on cn): of the use given, it
// passes whatever its statement counts.
inline void poeRegra(db::Connection& cn, int local, int uso, const RegraQueFalha& r)
{
    ASSERT_GE(cn.Execute(QStringLiteral("DELETE FROM Regra")), 0) << cn.lastError().toStdString();
    ASSERT_EQ(cn.Insert(QStringLiteral("Regra"), {{QStringLiteral("LocalRegra"), local}, {QStringLiteral("ActivaRegra"), 1}, {QStringLiteral("OrdemRegra"), r.ordem},
                                                 {QStringLiteral("DescRegra"), QStringLiteral("R")}, {QStringLiteral("UsoRegra"), uso},
                                                 {QStringLiteral("TSQLRegra"), QString::fromLatin1(r.sql)}, {QStringLiteral("ResultRegra"), 0},
                                                 {QStringLiteral("TipoResRegra"), 6}, {QStringLiteral("OkRegra"), 1}}),
              1)
        << cn.lastError().toStdString();
}

// The one rule of the place, in place of any before (written on cn): of the use given, it
// refuses, its description the title and mensagem the message it leaves for the operator.
inline void poeRegraQueRecusa(db::Connection& cn, int local, int uso, const QString& descricao, const QString& mensagem)
{
    ASSERT_GE(cn.Execute(QStringLiteral("DELETE FROM Regra")), 0) << cn.lastError().toStdString();
    ASSERT_EQ(cn.Insert(QStringLiteral("Regra"), {{QStringLiteral("LocalRegra"), local}, {QStringLiteral("ActivaRegra"), 1}, {QStringLiteral("OrdemRegra"), 1},
                                                 {QStringLiteral("DescRegra"), descricao}, {QStringLiteral("UsoRegra"), uso},
                                                 {QStringLiteral("TSQLRegra"), QStringLiteral("SELECT 1 FROM Documento WHERE 1 = 0")},
                                                 {QStringLiteral("MsgRegra"), mensagem}, {QStringLiteral("FalhaRegra"), 1}, {QStringLiteral("ResultRegra"), 1},
                                                 {QStringLiteral("TipoResRegra"), 0}, {QStringLiteral("OkRegra"), 1}}),
              1)
        << cn.lastError().toStdString();
}

} // namespace kvtest
