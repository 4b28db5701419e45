#pragma once
#include "pos/buttonlists/FicheiroBotoes.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace db { class Connection; }

// The product list filter (file CFGLTX, Windows-1252 key=value lines, CR LF): which products
// build the product buttons from the database, their group, sub-group and shortcut levels,
// the button text and the orders; the two statements that select them; and the writer of the
// generated product-screen file (CFGPTMP.Txt) that keeps the print places and price modes of
// an existing product-screen file. Every operation answers its result and shows nothing. GetDados reads the whole file before it changes anything, so a damaged
// file leaves the settings as they were; PutDados and CriarFicheiroProdutos write the whole
// file beside the old one and put it in its place only when complete.
// The user's SQL condition (FiltroSQL) is the filter's own SQL: it runs as written.
class ClsListaProd {
public:
    ClsListaProd();

    db::Connection* AdoCn = nullptr;
    QString Ficheiro;
    QString Pasta;
    QString FiltroSQL;
    bool ClasseFiltra = false, FamiliaFiltra = false;
    QString ProdutoSup = QStringLiteral("ZZZZZZ"), ProdutoInf;
    QString ClasseSup = QStringLiteral("ZZZZZZ"), ClasseInf;
    QString FamiliaSup = QStringLiteral("ZZZZZZ"), FamiliaInf;
    int16_t BotaoOrdemTp = 0, BotaoOrdem = 1, Botao = 0, Atalhos = -1;
    int16_t SubGrupoOrdemTp = 0, SubGrupoOrdem = 0, GrupoOrdemTp = 0, GrupoOrdem = 0, SubGrupo = -1, Grupo = 1;

    // An empty name refused; a file that cannot be read or holds a bad value, the failure with
    // the reason apart (the settings then stay as they were).
    platform::Resultado GetDados();
    platform::Resultado PutDados();
    QString Caminho() const;
    QStringList Linhas() const;

    bool TemAtalhos() const { return Atalhos >= 1 && Atalhos <= 4; }
    bool TemSQL() const { return !FiltroSQL.trimmed().isEmpty(); }
    bool TemSubGrupos() const { return SubGrupo >= 0 && SubGrupo <= 4; }

    QString GetFieldBotao() const;
    QString GetFieldBotaoOrdem() const;
    QString GetFieldAtalhos() const;
    QString GetFieldGrupo() const;
    QString GetGrupoTexto() const;
    QString GetSubGrupoTexto() const;
    QString GetAtalhosTexto() const;
    QString GetFieldGrupoOrdem() const;
    QString GetFieldSubGrupo() const;
    QString GetFieldSubGrupoOrdem() const;

    // Empty when there are no shortcuts.
    QString ObterSQLAtalhos() const;
    // Refused when the group column is not one the filter knows.
    platform::ResultadoDe<QString> ObterSQLProdutos() const;

    // The print table: code, price mode and print places of each line of a product-screen file.
    platform::Resultado LoadArrayPrints(const QString& caminho);
    int16_t NumeroPrints() const { return int16_t(prints_.size()); }
    // Number (from 1) of the entry with that code (trimmed, upper case); -1 when none.
    int16_t GetIndiceProduto(const QString& referencia) const;
    // Shortcut lines, then product lines, into the file (on AdoCn), written whole or not at all;
    // the engine's failure keeps the kind the connection gave it.
    platform::Resultado CriarFicheiroProdutos(const QString& caminho);

private:
    static QString campoGrupo(int16_t v);
    static QString campoBotao(int16_t v);
    static QString textoGrupo(int16_t v);
    static QString direccao(int16_t tp);
    QString ordemNivel(int16_t ordem, int16_t grupo, const QString& campo, int16_t tp) const;
    QString condicoes() const;

    std::vector<FicheiroBotoes::Linha> prints_;
};
