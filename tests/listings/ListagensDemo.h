#pragma once
#include "listings/report/ar2004ListaCfgMapa.h"

#include <QDate>
#include <QString>
#include <vector>

// The demo company's report listings as they are made: their header data, their script file
// (data/demo/listagens/relatorio) and their layout. The seed file of the demo holds what
// SeedListagens() writes; the tests check that the two agree.
namespace kvtest::listagens {

struct ListagemDemo {
    qint32 Numero;
    QString Ficheiro; // script file name, also the listing's reference
    QString Titulo, Observacoes, Versao;
    QDate Data;
    LayoutListagem Layout;
};

std::vector<ListagemDemo> Demo();
QString Script(const ListagemDemo& l); // the script file's text
// The layout string a listing is stored with (header, enciphered script, layout).
QString LayoutTexto(const ListagemDemo& l);
// The demo's listings of the other kinds, opened from the supervisor's "Listagens": a grid
// listing and a command listing (script files in data/demo/listagens/outras) and the session's
// sales text listing (data/demo/texto/LVENDAS.txt).
struct OutraListagemDemo {
    qint32 Numero;
    qint16 Tipo;
    QString Ficheiro; // script file (grid, command) or the text listing's file, also the reference
    QString Titulo;
};
std::vector<OutraListagemDemo> OutrasDemo();
QString Script(const OutraListagemDemo& l);
QString LayoutTexto(const OutraListagemDemo& l); // empty for a text listing
// The seed file's text: one Listagens row a listing.
QString SeedListagens();

} // namespace kvtest::listagens
