/*
 * Turns the table-list filter into settings and back, and turns those settings into SQL pieces for
 * the tables list. GetDados and Linhas are mirror images over the same key names, with
 * FicheiroBotoes doing the file work. The numeric settings are codes that the GetField methods
 * translate into column names and ORDER BY terms, so a query must be built after the settings are
 * loaded or set.
 */
#include "pos/buttonlists/ClsListaMesa.h"

#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "pos/buttonlists/FicheiroBotoes.h"

#include <QStringList>

ClsListaMesa::ClsListaMesa() : Pasta(clsVunkeCfg::instancia().CfgPosto().Pasta()) {}

QString ClsListaMesa::Caminho() const { return FicheiroBotoes::CaminhoNaPasta(Pasta, Ficheiro.trimmed() + QStringLiteral(".txt")); }

platform::Resultado ClsListaMesa::GetDados()
{
    // The keys are applied to a copy because Numero16 may throw halfway through the file; *this
    // then still holds the old settings.
    ClsListaMesa n(*this);
    const platform::Resultado lido = FicheiroBotoes::LeFiltro(Ficheiro, Caminho(), [&n](const FicheiroBotoes::Chave& c) {
        const auto& [k, v] = c;
        if (k == u"GRUPO") n.Grupo = FicheiroBotoes::Numero16(v);
        else if (k == u"GRUPO_O") n.GrupoOrdem = FicheiroBotoes::Numero16(v);
        else if (k == u"GRUPO_T") n.GrupoOrdemTp = FicheiroBotoes::Numero16(v);
        else if (k == u"BOTAO") n.Botao = FicheiroBotoes::Numero16(v);
        else if (k == u"BOTAO_O") n.BotaoOrdem = FicheiroBotoes::Numero16(v);
        else if (k == u"BOTAO_T") n.BotaoOrdemTp = FicheiroBotoes::Numero16(v);
        else if (k == u"GRP") n.GrpFiltra = FicheiroBotoes::Numero16(v) == 1;
        else if (k == u"LOCAL") n.LocalFiltra = FicheiroBotoes::Numero16(v) == 1;
        else if (k == u"GRPINF") n.GrpInf = v;
        else if (k == u"GRPSUP") n.GrpSup = v;
        else if (k == u"LOCALINF") n.LocalInf = v;
        else if (k == u"LOCALSUP") n.LocalSup = v;
        else if (k == u"MESAINF") n.MesaInf = v;
        else if (k == u"MESASUP") n.MesaSup = v;
    });
    if (lido) *this = n;
    return lido;
}

QStringList ClsListaMesa::Linhas() const
{
    // GetDados turns a flag on for the number 1, so flags are written as 1 or 0.
    auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    return {QStringLiteral("GRUPO=%1").arg(Grupo),       QStringLiteral("GRUPO_O=%1").arg(GrupoOrdem),
            QStringLiteral("GRUPO_T=%1").arg(GrupoOrdemTp), QStringLiteral("BOTAO=%1").arg(Botao),
            QStringLiteral("BOTAO_O=%1").arg(BotaoOrdem), QStringLiteral("BOTAO_T=%1").arg(BotaoOrdemTp),
            QStringLiteral("GRP=") + b(GrpFiltra),        QStringLiteral("GRPINF=") + GrpInf,
            QStringLiteral("GRPSUP=") + GrpSup,           QStringLiteral("LOCAL=") + b(LocalFiltra),
            QStringLiteral("LOCALINF=") + LocalInf,       QStringLiteral("LOCALSUP=") + LocalSup,
            QStringLiteral("MESAINF=") + MesaInf,         QStringLiteral("MESASUP=") + MesaSup};
}

platform::Resultado ClsListaMesa::PutDados() { return FicheiroBotoes::GravaFiltro(Pasta, Ficheiro, Linhas()); }

ClsListaMesa ClsListaMesa::PelosNomes()
{
    ClsListaMesa f;
    // What is not set here keeps the class defaults: both directions ascending, range filters off.
    f.Grupo = 0;
    f.GrupoOrdem = 0;
    f.Botao = 2;
    f.BotaoOrdem = 0;
    return f;
}

QString ClsListaMesa::NomeDaMesa(const QString& abreviatura, const QString& designacao)
{
    // A blank abbreviation counts as none: "  " with "Mesa 4 " gives "Mesa 4".
    return abreviatura.trimmed().isEmpty() ? designacao.trimmed() : abreviatura.trimmed();
}

QString ClsListaMesa::campoBotao(int16_t v)
{
    switch (v) {
    case 0: return QStringLiteral("CodMesa");
    case 1: return QStringLiteral("DescMesa");
    case 2: return QStringLiteral("AbrevMesa");
    default: return {};
    }
}

QString ClsListaMesa::GetFieldBotao() const { return campoBotao(Botao); }

QString ClsListaMesa::GetFieldGrupo() const
{
    switch (Grupo) {
    case 0: return QStringLiteral("DescLocalizacao");
    case 1: return QStringLiteral("ObsMesa");
    default: return {};
    }
}

// ISNULL is spoken as the portable COALESCE: the fragments go into statements run on either engine.
QString ClsListaMesa::GetFieldBotaoOrdem() const
{
    // COALESCE makes a null sort as empty text. With the defaults (BotaoOrdem 1, BotaoOrdemTp 0)
    // the key is DescMesa ascending; a nonzero type means descending.
    return QStringLiteral("COALESCE(") + campoBotao(BotaoOrdem) + QStringLiteral(",'') ")
           + (BotaoOrdemTp == 0 ? QStringLiteral(" ASC ") : QStringLiteral(" DESC "));
}

QString ClsListaMesa::GetFieldGrupoOrdem() const
{
    // Ordering by code exists for locations, which have CodLocalizacao beside their description.
    // Grupo 0 with GrupoOrdem 1 sorts by that code; Grupo 1 sorts by ObsMesa whatever GrupoOrdem
    // says.
    const QString chave = GrupoOrdem != 0 && Grupo <= 0 ? QStringLiteral("COALESCE(CodLocalizacao,'')")
                                                        : QStringLiteral("COALESCE(") + GetFieldGrupo() + QStringLiteral(",'')");
    return chave + (GrupoOrdemTp == 0 ? QStringLiteral(" ASC ") : QStringLiteral(" DESC "));
}
