#pragma once
#include "listings/report/ConsultaMapaGrelha.h"
#include "print/report/Relatorio.h"

#include <QDate>
#include <QHash>
#include <QImage>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class Connection;
}
namespace report {
class Controlo;
class Field;
class Image;
class Label;
} // namespace report
namespace widgets {
class GrelhaDV;
struct ColunaGrelha;
} // namespace widgets

// The grid-view report: prints the current view of a list grid as pages. The rows come from
// the grid's query (SQLGrelhaMapa) read again in the order of the view's groups and sort keys;
// the view gives the printed columns (order, captions, widths, formats, alignments, value
// lists, totals), up to four group levels, fonts, heights, grid lines, the two titles and the
// print options of the column set-up (header text 2). Everything that depends on the view is
// built once, when the report's data first initialises (or by PrinterDevice).
//
// A creator sets SQLGrelhaMapa() and GrelhaMapa() (or Grelha/Sql of the object), the main
// connection Cn, and then runs relatorio() (Run, then print, export or preview). The grid is
// read, never changed, and must outlive the configuration pass. UI thread only.
class ar2004Mapas {
public:
    ar2004Mapas();
    ~ar2004Mapas();
    ar2004Mapas(const ar2004Mapas&) = delete;
    ar2004Mapas& operator=(const ar2004Mapas&) = delete;

    // The grid viewers' program-wide query of the grid to print (a SELECT without ORDER BY);
    // its line breaks become blanks when a report configures itself.
    static QString& SQLGrelhaMapa();
    // The grid whose view prints, program-wide (set by the grid viewer before creating).
    static const widgets::GrelhaDV*& GrelhaMapa();

    // Per report, over the program-wide ones when set.
    const widgets::GrelhaDV* Grelha = nullptr;
    QString Sql;
    // The connection the rows are read on; none: the report opens one on the main connection.
    db::Connection* Cn = nullptr;
    QDate DataTrabalho; // "Emitido:" and ![D]; invalid: the grids' working date, else today
    // Picture of a value-list entry (option 19), by the column's key and the entry's value;
    // a null image prints none.
    std::function<QImage(const QString& chaveColuna, const QVariant& valor)> Icone;

    // Chooses the printer (blank: the system's default) and configures the report once. When the
    // workstation uses the default printer, the report keeps its own and writes its name back.
    void PrinterDevice(QString& dispositivo);
    QString Impressora() const { return impressora_; }
    bool Configurado() const { return configurado_; }

    report::Relatorio& relatorio() { return rel_; }
    const report::Relatorio& relatorio() const { return rel_; }
    // After configuration: the report's query, its alias table and how many group levels.
    QString Consulta() const { return rel_.DataControl.Source; }
    const std::vector<ConsultaMapaGrelha::Alias>& AliasTabela() const { return alias_; }
    int NiveisGrupo() const { return niveis_; }
    // The created detail controls, left to right.
    const std::vector<report::Controlo*>& ControlosDetalhe() const { return detalhe_; }

private:
    struct Coluna;
    void configura();
    QString configuraGrupos(const std::vector<Coluna>& colunas);
    void constroiColunas(std::vector<Coluna>& colunas);
    void formataGrupo(int nivel);
    void formataLinha();
    const Coluna* coluna(const QString& tag) const;
    bool opcao(int n) const;

    report::Relatorio rel_;
    std::unique_ptr<db::Connection> propria_;
    QString erroLigacao_;
    bool configurado_ = false;
    QString impressora_;
    QString opcoes_;
    double x_ = 1;
    int niveis_ = 0;
    double alturaLinha_ = 255, alturaTitulos_ = 300;
    std::vector<ConsultaMapaGrelha::Alias> alias_;
    std::vector<Coluna> colunas_;
    struct ParLista {
        report::Field* campo;
        report::Image* imagem;
        qint64 chave = 0; // the picture now set (its cache key): set again only when it changes
    };
    QHash<QString, QImage> icones_; // by column and value: one picture each, however many rows
    std::vector<ParLista> listas_;
    std::vector<report::Controlo*> detalhe_;
};
