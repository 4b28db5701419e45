/*
 * Loads and saves the product filter, builds two SELECT statements from it and writes their rows
 * as a product-button file. Both statements share the joins and conditions of condicoes, and
 * differ in the column that must be filled and in their order. CriarFicheiroProdutos runs the
 * shortcut query first, then the product query, and completes the rows from prints_. That table is
 * filled by LoadArrayPrints, which has to run beforehand if print places and price modes are to
 * carry over.
 */
#include "pos/buttonlists/ClsListaProd.h"

#include "base/RotinasCodigos.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/TipoFalha.h"
#include "platform/SafeFile.h"
#include "platform/TextFile.h"

#include <QStringList>

using DV2004RotinasBase::SQLTextoLiteral;

ClsListaProd::ClsListaProd() : Pasta(clsVunkeCfg::instancia().CfgPosto().Pasta()) {}

QString ClsListaProd::Caminho() const { return FicheiroBotoes::CaminhoNaPasta(Pasta, Ficheiro.trimmed() + QStringLiteral(".txt")); }

platform::Resultado ClsListaProd::GetDados()
{
    // Key names paired with the member they fill, so one loop serves ten numeric settings. Names
    // must be in upper case, since LerChaves upper-cases the keys it reads. A new setting needs a
    // row here and a line in Linhas, or it is lost on the next save.
    struct { const char16_t* chave; int16_t ClsListaProd::*campo; } const numeros[] = {
        {u"GRUPO", &ClsListaProd::Grupo},       {u"GRUPO_O", &ClsListaProd::GrupoOrdem},
        {u"GRUPO_T", &ClsListaProd::GrupoOrdemTp}, {u"SGRUPO", &ClsListaProd::SubGrupo},
        {u"SGRUPO_O", &ClsListaProd::SubGrupoOrdem}, {u"SGRUPO_T", &ClsListaProd::SubGrupoOrdemTp},
        {u"ATALHO", &ClsListaProd::Atalhos},    {u"BOTAO", &ClsListaProd::Botao},
        {u"BOTAO_O", &ClsListaProd::BotaoOrdem}, {u"BOTAO_T", &ClsListaProd::BotaoOrdemTp},
    };
    // Text settings take what follows the equals sign as it stands, without trimming.
    struct { const char16_t* chave; QString ClsListaProd::*campo; } const textos[] = {
        {u"FAMINF", &ClsListaProd::FamiliaInf},  {u"FAMSUP", &ClsListaProd::FamiliaSup},
        {u"CLASSEINF", &ClsListaProd::ClasseInf}, {u"CLASSESUP", &ClsListaProd::ClasseSup},
        {u"PRODINF", &ClsListaProd::ProdutoInf}, {u"PRODSUP", &ClsListaProd::ProdutoSup},
    };
    // The copy also carries AdoCn, Pasta and prints_, so assigning it back at the end changes just
    // what the file named. If Numero16 throws, LeFiltro returns a failure and the copy is dropped.
    ClsListaProd n(*this);
    const platform::Resultado lido = FicheiroBotoes::LeFiltro(Ficheiro, Caminho(), [&](const FicheiroBotoes::Chave& c) {
        const auto& [k, v] = c;
        bool feito = false;
        // When a key is repeated, the last value wins.
        for (const auto& x : numeros)
            if (k == x.chave) { n.*x.campo = FicheiroBotoes::Numero16(v); feito = true; }
        for (const auto& x : textos)
            if (k == x.chave) { n.*x.campo = v; feito = true; }
        // Keys found in the tables are done; the rest are the two flags and the SQL text, and an
        // unknown key is ignored.
        if (feito) return;
        // A flag is on for the number 1 and off for other numbers. SQL is the one key meant to
        // repeat: its lines are joined with CR LF, so with FiltroSQL empty, SQL=A followed by
        // SQL=B gives a two-line condition.
        if (k == u"FAM") n.FamiliaFiltra = FicheiroBotoes::Numero16(v) == 1;
        else if (k == u"CLASSE") n.ClasseFiltra = FicheiroBotoes::Numero16(v) == 1;
        else if (k == u"SQL") n.FiltroSQL += (n.FiltroSQL.isEmpty() ? QString() : QStringLiteral("\r\n")) + v;
    });
    if (lido) *this = n;
    return lido;
}

QStringList ClsListaProd::Linhas() const
{
    auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    QStringList l = {QStringLiteral("GRUPO=%1").arg(Grupo),         QStringLiteral("GRUPO_O=%1").arg(GrupoOrdem),
                     QStringLiteral("GRUPO_T=%1").arg(GrupoOrdemTp),   QStringLiteral("SGRUPO=%1").arg(SubGrupo),
                     QStringLiteral("SGRUPO_O=%1").arg(SubGrupoOrdem), QStringLiteral("SGRUPO_T=%1").arg(SubGrupoOrdemTp),
                     QStringLiteral("ATALHO=%1").arg(Atalhos),         QStringLiteral("BOTAO=%1").arg(Botao),
                     QStringLiteral("BOTAO_O=%1").arg(BotaoOrdem),     QStringLiteral("BOTAO_T=%1").arg(BotaoOrdemTp),
                     QStringLiteral("FAM=") + b(FamiliaFiltra),        QStringLiteral("FAMINF=") + FamiliaInf,
                     QStringLiteral("FAMSUP=") + FamiliaSup,           QStringLiteral("CLASSE=") + b(ClasseFiltra),
                     QStringLiteral("CLASSEINF=") + ClasseInf,         QStringLiteral("CLASSESUP=") + ClasseSup,
                     QStringLiteral("PRODINF=") + ProdutoInf,          QStringLiteral("PRODSUP=") + ProdutoSup};
    // One SQL line per line of the condition; trailing blanks of each further line go.
    QString resto = FiltroSQL.trimmed();
    // The file holds one value per line, so a condition with line breaks must be split or its
    // later lines would lose their key. "A", CR LF, "B" becomes SQL=A and SQL=B, which GetDados
    // joins again. A blank condition writes no SQL line.
    while (!resto.isEmpty()) {
        const int q = resto.indexOf(QStringLiteral("\r\n"));
        if (q < 0) {
            l << QStringLiteral("SQL=") + resto.trimmed();
            break;
        }
        l << QStringLiteral("SQL=") + resto.left(q);
        resto = resto.mid(q + 2);
        while (!resto.isEmpty() && resto.back().isSpace()) resto.chop(1);
    }
    return l;
}

platform::Resultado ClsListaProd::PutDados() { return FicheiroBotoes::GravaFiltro(Pasta, Ficheiro, Linhas()); }

// Column for a group or sub-group code. An empty result marks a code without a column, which
// ObterSQLProdutos tests before it builds its statement.
QString ClsListaProd::campoGrupo(int16_t v)
{
    switch (v) {
    case 0: return QStringLiteral("DescTipoProduto");
    case 1: return QStringLiteral("DescFamilia");
    case 2: return QStringLiteral("Obs1Produto");
    case 3: return QStringLiteral("Obs2Produto");
    case 4: return QStringLiteral("Obs3Produto");
    default: return {};
    }
}

// Used for both the button text and the button order. The codes differ from those of campoGrupo: 1
// is DescFamilia there and RefProduto here.
QString ClsListaProd::campoBotao(int16_t v)
{
    switch (v) {
    case 0: return QStringLiteral("DescProduto");
    case 1: return QStringLiteral("RefProduto");
    case 2: return QStringLiteral("Obs1Produto");
    case 3: return QStringLiteral("Obs2Produto");
    case 4: return QStringLiteral("Obs3Produto");
    case 5: return QStringLiteral("Obs4Produto");
    default: return {};
    }
}

QString ClsListaProd::textoGrupo(int16_t v)
{
    switch (v) {
    case 0: return QStringLiteral("Classe");
    case 1: return QStringLiteral("Familia");
    // Codes 2 to 4 stand for Obs1Produto to Obs3Produto in campoGrupo, hence the shift: code 2
    // asks for the caption of observation 1.
    case 2: case 3: case 4: return config::configBase().OBSProd(v - 1);
    default: return {};
    }
}

QString ClsListaProd::direccao(int16_t tp) { return tp == 0 ? QStringLiteral(" ASC ") : QStringLiteral(" DESC "); }

QString ClsListaProd::GetFieldBotao() const { return campoBotao(Botao); }
QString ClsListaProd::GetFieldGrupo() const { return campoGrupo(Grupo); }
QString ClsListaProd::GetFieldSubGrupo() const { return campoGrupo(SubGrupo); }
QString ClsListaProd::GetGrupoTexto() const { return textoGrupo(Grupo); }
QString ClsListaProd::GetSubGrupoTexto() const { return textoGrupo(SubGrupo); }
// Here the setting is the observation number itself, with no shift: Atalhos 3 gives Obs3Produto.
// Outside 1 to 4 there is no shortcut level and the name is empty.
QString ClsListaProd::GetFieldAtalhos() const { return TemAtalhos() ? QStringLiteral("Obs%1Produto").arg(Atalhos) : QString(); }
QString ClsListaProd::GetAtalhosTexto() const { return TemAtalhos() ? config::configBase().OBSProd(Atalhos) : QString(); }

// ISNULL and LEN are spoken as the portable COALESCE and LENGTH: the statements run on either engine.
QString ClsListaProd::GetFieldBotaoOrdem() const
{
    return QStringLiteral("COALESCE(") + campoBotao(BotaoOrdem) + QStringLiteral(",'') ") + direccao(BotaoOrdemTp);
}

// Sort term for one level, shared by group and sub-group. A nonzero ordem asks for the code
// instead of the text, which only classes and families have: ordem 1 with grupo 1 sorts by
// CodFamilia, while ordem 1 with grupo 3 still sorts by Obs2Produto.
QString ClsListaProd::ordemNivel(int16_t ordem, int16_t grupo, const QString& campo, int16_t tp) const
{
    QString chave = QStringLiteral("COALESCE(") + campo + QStringLiteral(",'')");
    if (ordem != 0 && grupo == 0) chave = QStringLiteral("COALESCE(CodTipoProduto,'')");
    else if (ordem != 0 && grupo == 1) chave = QStringLiteral("COALESCE(CodFamilia,'')");
    return chave + direccao(tp);
}

QString ClsListaProd::GetFieldGrupoOrdem() const { return ordemNivel(GrupoOrdem, Grupo, GetFieldGrupo(), GrupoOrdemTp); }
QString ClsListaProd::GetFieldSubGrupoOrdem() const
{
    return ordemNivel(SubGrupoOrdem, SubGrupo, GetFieldSubGrupo(), SubGrupoOrdemTp);
}

QString ClsListaProd::condicoes() const
{
    // LEFT JOIN keeps products that have no family or class; an inner join would drop them before
    // the filters are applied. The reference range applies even when the other filters are off.
    QString s = QStringLiteral(" FROM Produto  LEFT JOIN Familia ON Produto.IdFamilia = Familia.IdFamilia "
                               " LEFT JOIN TipoProduto ON Produto.IdTipoProduto = TipoProduto.IdTipoProduto ")
                + QStringLiteral(" WHERE Refproduto >= ") + SQLTextoLiteral(ProdutoInf) + QStringLiteral(" AND Refproduto <= ")
                + SQLTextoLiteral(ProdutoSup);
    // A product without a family compares as empty text, so it passes when FamiliaInf is empty and
    // drops out once a lower limit is given. The class filter below works the same way.
    if (FamiliaFiltra)
        s += QStringLiteral(" AND COALESCE(CodFamilia,'') >= ") + SQLTextoLiteral(FamiliaInf)
             + QStringLiteral(" AND COALESCE(CodFamilia,'') <= ") + SQLTextoLiteral(FamiliaSup);
    if (ClasseFiltra)
        s += QStringLiteral(" AND COALESCE(CodTipoProduto,'') >= ") + SQLTextoLiteral(ClasseInf)
             + QStringLiteral(" AND COALESCE(CodTipoProduto,'') <= ") + SQLTextoLiteral(ClasseSup);
    // The parentheses keep an OR inside the user's condition from undoing the ranges before it:
    // without them, "x AND a OR b" would let in rows that meet b alone.
    if (TemSQL()) s += QStringLiteral(" AND ( ") + FiltroSQL + u')';
    return s;
}

platform::ResultadoDe<QString> ClsListaProd::ObterSQLProdutos() const
{
    // The group column goes into both the length test and the ORDER BY, so an empty name would
    // leave a statement that cannot be parsed.
    if (GetFieldGrupo().isEmpty())
        return platform::Resultado::recusada(QStringLiteral("ERRO - GERAR SQL PRODUTOS:Coluna de grupo inválida."));
    // Rows whose group text is null or blank are left out by the length test, as they would have
    // no group to appear under.
    QString s = QStringLiteral("SELECT RefProduto, Descproduto, Obs1produto, Obs2Produto, Obs3Produto, "
                               " CodFamilia, DescFamilia, CodTipoProduto, DescTipoProduto ")
                + condicoes() + QStringLiteral(" AND LENGTH(RTRIM(") + GetFieldGrupo() + QStringLiteral(")) >0  ")
                + QStringLiteral(" ORDER BY ") + GetFieldGrupoOrdem();
    // The order runs from group to sub-group to button, so that lines of the same group come out
    // together.
    if (TemSubGrupos()) s += QStringLiteral(", ") + GetFieldSubGrupoOrdem();
    // Buttons of the same text keep the reference's order.
    return s + QStringLiteral(", ") + GetFieldBotaoOrdem() + QStringLiteral(", RefProduto");
}

QString ClsListaProd::ObterSQLAtalhos() const
{
    // The empty text tells there is nothing to run; CriarFicheiroProdutos checks TemAtalhos before
    // it queries.
    if (!TemAtalhos()) return {};
    // Obs4Produto is among the columns because the shortcut level may be the fourth observation.
    return QStringLiteral("SELECT RefProduto, Descproduto, Obs1produto, Obs2Produto, Obs3Produto, Obs4Produto, "
                          " CodFamilia, DescFamilia, CodTipoProduto, DescTipoProduto ")
           + condicoes() + QStringLiteral(" AND LENGTH(RTRIM(") + GetFieldAtalhos() + QStringLiteral(")) >0  ")
           + QStringLiteral(" ORDER BY COALESCE(") + GetFieldAtalhos() + QStringLiteral(",'') ") + QStringLiteral(", ")
           + GetFieldBotaoOrdem() + QStringLiteral(", RefProduto");
}

platform::Resultado ClsListaProd::LoadArrayPrints(const QString& caminho)
{
    // Cleared before reading, so a failed read leaves an empty table and not the entries of an
    // earlier file.
    prints_.clear();
    auto linhas = FicheiroBotoes::LerFicheiro(caminho);
    if (!linhas) return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("ERRO LER FICHEIRO:"), linhas.resultado().paraRegisto());
    prints_ = std::move(linhas).valor();
    return {};
}

int16_t ClsListaProd::GetIndiceProduto(const QString& referencia) const
{
    const QString r = referencia.trimmed().toUpper();
    // The limit keeps the answer inside int16_t: the last index tried is 32766, returned as 32767.
    // With repeated codes the first entry wins.
    for (size_t i = 0; i < prints_.size() && i < 32767; ++i)
        if (prints_[i].codigo.trimmed().toUpper() == r) return int16_t(i + 1);
    return -1;
}

platform::Resultado ClsListaProd::CriarFicheiroProdutos(const QString& caminho)
{
    const QString falha = QStringLiteral("ERRO - CRIAR FICHEIRO PRODUTOS:");
    // AdoCn is a plain pointer that starts null and must be set by the caller before this call.
    if (!AdoCn) return platform::Resultado::recusada(falha + QStringLiteral("Sem ligação à base de dados."));
    const platform::ResultadoDe<QString> sql = ObterSQLProdutos();
    if (!sql) return db::falhaDe(sql.resultado(), falha);
    // Lines gather in memory and are written after both queries end, so a database failure midway
    // leaves the existing file untouched.
    std::vector<FicheiroBotoes::Linha> linhas;
    try {
        // An empty column name, as for a button code without a column, gives empty text instead of
        // asking the recordset for it.
        auto texto = [](const db::Recordset& rs, const QString& campo) { return campo.isEmpty() ? QString() : rs.Text(campo).trimmed(); };
        if (TemAtalhos()) {
            // The recordset lives in the loop and is destroyed before the product query starts.
            for (db::Recordset rs = AdoCn->Query(ObterSQLAtalhos()); !rs.Eof(); rs.MoveNext()) {
                FicheiroBotoes::Linha l;
                RotinasPosto::SeparaBarra(texto(rs, GetFieldAtalhos()), l.grupo, l.subGrupo);
                l.texto = texto(rs, GetFieldBotao());
                l.codigo = rs.Text(QStringLiteral("RefProduto")).trimmed();
                // The index counts from 1, hence i - 1. A product missing from the table keeps the
                // values a new Linha starts with.
                if (const int16_t i = GetIndiceProduto(l.codigo); i > 0) {
                    l.modoPreco = prints_[size_t(i - 1)].modoPreco;
                    l.local1 = prints_[size_t(i - 1)].local2;
                }
                linhas.push_back(l);
            }
        }
        // A product already written as a shortcut is written again here under its group.
        for (db::Recordset rs = AdoCn->Query(*sql); !rs.Eof(); rs.MoveNext()) {
            FicheiroBotoes::Linha l;
            l.grupo = texto(rs, GetFieldGrupo());
            if (TemSubGrupos()) l.subGrupo = texto(rs, GetFieldSubGrupo());
            l.texto = texto(rs, GetFieldBotao());
            l.codigo = rs.Text(QStringLiteral("RefProduto")).trimmed();
            if (const int16_t i = GetIndiceProduto(l.codigo); i > 0) {
                const auto& p = prints_[size_t(i - 1)];
                l.modoPreco = p.modoPreco;
                l.local1 = p.local1;
                l.local2 = p.local2;
            }
            linhas.push_back(l);
        }
    } catch (const std::exception& e) {
        return db::falhaDe(e, falha);
    }
    const platform::Resultado gravado = FicheiroBotoes::GravarFicheiro(caminho, linhas);
    if (gravado) return {};
    return platform::Resultado::falha(platform::Falha::Motor, falha, gravado.paraRegisto());
}
