#pragma once
#include "listings/report/ValoresEspeciais.h"
#include "print/report/Relatorio.h"

#include <QString>
#include <array>
#include <functional>
#include <vector>

class Cls2004ListaParSql;
class cls2004ListaFazSQL;
class cls2004ListaProp;
namespace db {
class Connection;
}

// One object of a listing's layout as the report reads it: its section (0 report header, 1 page
// header, 2-4 group headers 1-3, 5 detail, 6-8 group footers 3-1, 9 page footer, 10 report
// footer), its box in twips, and what it shows.
struct ObjectoListagem {
    qint16 Seccao = 5;
    QString nome, texto, CampoNome, Formato, cmdSQL;
    bool Especial = false, Extenso = false, Linha = false, SaltoPagina = false, QrCode = false;
    qint16 ErrorCorrectionLevel = 1;
    double Esquerda = 0, Topo = 0, Largura = 1440, Altura = 270;
    int AlignHorizontal = 0; // 0 left, 1 right, 2 centre
    double LetraSize = 9;
    bool LetraBold = false;
};

struct SeccaoListagem {
    bool Visivel = true;
    double Altura = 300;
    QString campo; // group headers: the group-by column
};

// The layout of a listing: its eleven sections and its objects.
struct LayoutListagem {
    std::array<SeccaoListagem, 11> Seccoes;
    std::vector<ObjectoListagem> Objectos;
    double Esquerda = 0, Topo = 0, Inferior = 0; // page margins; 0: the report's own
    bool Paisagem = false;
};

// The run-time listing report: built from the layout (bands, labels, bound and special fields,
// lines, page breaks, QR codes), it runs the listing's script (command blocks, then the final
// SELECT as its data) and computes the special values of each band as the band is formatted.
// UsaQRCode gives the QR-code variant: QR objects print their field's (or caption's) text as a
// QR code. A script that reported errors adds a red notice on the first band.
class ar2004ListaCfgMapa {
public:
    db::Connection* ConnAdo = nullptr;
    LayoutListagem Layout;
    const cls2004ListaProp* Propriedades = nullptr;
    cls2004ListaFazSQL* Processador = nullptr;
    Cls2004ListaParSql* ListaParametros = nullptr;
    QString cmdSQL; // the prepared script
    QString TituloMapa, Parametros;
    bool UsaQRCode = false;
    std::function<bool(int pagina)> AoPaginar; // progress; false cancels

    bool Executar(QString* erro = nullptr);
    report::Relatorio& Relatorio() { return rel_; }
    bool ErroPreparacao() const { return erroPreparacao_; }

private:
    struct Especial {
        const ObjectoListagem* obj;
        report::Controlo* controlo;
        int seccao;
        bool avaliado = false;
    };
    void ConfigurarListagem();
    void CalcularSeccao(int s);
    report::Seccao& banda(int s);

    report::Relatorio rel_;
    ValoresEspeciais valores_;
    std::vector<Especial> especiais_;
    bool erroPreparacao_ = false;
};
