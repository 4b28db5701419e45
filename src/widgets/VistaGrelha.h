#pragma once
#include "platform/Resultado.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace widgets {

// A sort or group key: the column's place in the grid's column list (from 1) and the
// direction (1 ascending, -1 descending).
struct ChaveVista {
    int IndiceColuna = 0;
    int Sentido = 1;
    bool operator==(const ChaveVista&) const = default;
};

// One column of a saved view, matched to the grid's column by Chave. Widths in twips;
// alignments 0 left, 1 centre, 2 right; TipoDados 2 number, 3 date, else text.
struct ColunaVista {
    QString Chave;
    int Indice = 0;
    QString CampoDados;
    QString OrigemSQL;
    int TipoDados = 0;
    QString Titulo;
    bool Visivel = true;
    int Largura = 1500;
    int Posicao = 0;
    QString Formato;
    QString FormatoGrupo;
    QString PrefixoGrupo;
    int Funcao = 0;
    QString FormatoTotais;
    int AlinhamentoTitulo = 0;
    int AlinhamentoDados = 0;
    QString FiltroColuna;
    QString TextoAuxiliar;
    bool operator==(const ColunaVista&) const = default;
};

// The whole saved state of a list grid (a view): what applying a view restores and what the
// filter condition reads. Stored in table Layout (TxtLayout) and in view files (.CFS) as the
// text Texto() gives: a first line "KRAVELO-VISTA 2", then one "key=value" line a setting
// (backslash, CR and LF escaped), each column opened by "[Coluna]=<key>", closed by "[Fim]".
// Heights in twips, colours 0x00BBGGRR, fonts as QFont::toString().
struct VistaGrelha {
    int ModoVista = 0;
    bool TitulosVisiveis = true;
    int AlturaTitulos = 0;
    int AlturaLinhas = 0;
    int ColunasFixas = 0;
    int LinhasGrelha = -1;
    int LinhaTotais = 0;
    QString LetraTitulos, LetraLinhas;
    quint32 CorTitulos = 0x80000012u, FundoTitulos = 0x8000000Fu;
    quint32 CorLinhas = 0x80000008u, FundoGrelha = 0x80000005u;
    QString EtiquetaGrelha;
    QList<ChaveVista> ChavesOrdenacao;
    QList<ChaveVista> ChavesGrupo;
    std::array<QString, 3> Cabecalho;
    std::array<bool, 5> OpcoesPagina{};
    std::vector<ColunaVista> Colunas;

    bool operator==(const VistaGrelha&) const = default;
    QString Texto() const;
    // Reads a view text (also the earlier JSON form). A damaged text loads every line that
    // reads; what was dropped is added to avisos as one message a fault. False, with the
    // record left as it was, when nothing of a view can be read.
    bool DeTexto(const QString& texto, QStringList* avisos = nullptr);
    const ColunaVista* Coluna(const QString& chave) const;
};

// A view file holds the view text and nothing else, in UTF-8, written whole; read only from a
// regular file of a settings file's size. A failure is the system's, its words apart.
platform::Resultado GravaFicheiroVista(const QString& caminho, const QString& texto);
platform::ResultadoDe<QString> LeFicheiroVista(const QString& caminho);

} // namespace widgets
