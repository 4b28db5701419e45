#pragma once
#include "listings/report/ValoresEspeciais.h"
#include "platform/Resultado.h"
#include "print/report/Relatorio.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace db {
class LigacaoUtilizador;
}

namespace report {
class Image;
}
class Cls2004ListaParSql;
class cls2004ListaFazSQL;
class cls2004ListaProp;
class GrelhaListagem;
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
    int AlignVertical = 0;
    double LetraSize = 9;
    bool LetraBold = false;
    // Read from a stored layout; the defaults draw as before.
    QString LetraName;
    bool LetraItalic = false, LetraUnderline = false;
    quint32 Cor = 0, CorFundo = 0x00FFFFFFu;
    bool Transparente = true, TemBorders = false;
    // Summary of a field: type (0 none, 1 report, 2 page, 3 group, 4 unbound), function, running
    // mode, group 1..3 (0 none).
    qint16 TotaisTipo = 0, TotaisFuncao = 0, TotaisResumo = 0, TotaisGrupo = 0;
    // A fixed picture (image file bytes; fitted inside, or stretched with AjustaImagem).
    bool TemImagem = false, AjustaImagem = false;
    QByteArray Imagem;
    // A barcode of the field's (or caption's) text: symbology code (see BarTypeEstilo), its
    // rotation in quarter turns, bar height in twips, the text shown under it.
    bool CodBarras = false, ShowDesc = true;
    qint16 BarType = 0, BarRotacao = 0;
    double BarHeight = 0;
    qint16 Rotacao = 0; // text angle, degrees
    // Visibility rule code (0 none): 1-4 page number, 5-6 group repeat, 7-9 VerEstaLinha's sign,
    // 10 never in group footer 1, 13-17 VerColuna1..5 set.
    qint16 Visivel = 0;
};

// The report engine's barcode style for a layout's symbology code: 1, 2, 11, 12 Code 39; 3, 4
// interleaved 2 of 5; 5, 6 Code 93; 13, 14 EAN; 15 Codabar; 16 UPC-A; any other Code 128.
QString BarTypeEstilo(qint16 barType);

struct SeccaoListagem {
    bool Visivel = true;
    double Altura = 300;
    QString campo = {}; // group headers: the group-by column
    bool PodeCrescer = false;
    qint16 SaltoPagina = 0;
    bool MaterJunto = false;
    qint16 Repetir = 0; // group headers: 1 prints again at the top of each page its group goes on
    // Detail: its rows in columns; Largura the print width (0: the paper's).
    qint16 NumColunas = 1, DirColunas = 0;
    double EspColunas = 0, Largura = 0;
};

// The layout of a listing: its eleven sections and its objects.
struct LayoutListagem {
    std::array<SeccaoListagem, 11> Seccoes;
    std::vector<ObjectoListagem> Objectos;
    double Esquerda = 0, Topo = 0, Inferior = 0; // page margins; 0: the report's own
    bool Paisagem = false;
};

// The layout a stored listing keeps in its layout grid, read through the section and object
// views (sections E1..E11, objects from E12). A grid without the eleven sections gives the
// sections it has; a failing read of the grid throws platform::VbError.
LayoutListagem LeLayoutListagem(GrelhaListagem& grelha);
// The opposite: the layout written into an empty grid as its sections and objects (the demo's
// listings are made this way).
void GravaLayoutListagem(const LayoutListagem& layout, GrelhaListagem& grelha);

// The run-time listing report: built from the layout (bands, labels, bound and special fields,
// lines, page breaks, QR codes), it runs the listing's script (command blocks, then the final
// SELECT as its data) and computes the special values of each band as the band is formatted.
// UsaQRCode gives the QR-code variant: QR objects print their field's (or caption's) text as a
// QR code. A script that reported errors adds a red notice on the first band.
class ar2004ListaCfgMapa {
public:
    db::Connection* ConnAdo = nullptr;
    // The stored layout grid; when set, Executar reads Layout from it (else Layout as given).
    GrelhaListagem* GridCFG = nullptr;
    LayoutListagem Layout;
    const cls2004ListaProp* Propriedades = nullptr;
    cls2004ListaFazSQL* Processador = nullptr;
    cls2004ListaFazSQL*& FazCmdSQL = Processador;
    Cls2004ListaParSql* ListaParametros = nullptr;
    QString cmdSQL; // the prepared script
    QString& SQLSource = cmdSQL;
    qint16 TipoUso = 1; // the engine's use while this report runs its script
    QString TituloMapa, Parametros;
    // The print-mark statement: taken at each run from the script's <#PID#>...<#/PID#> block
    // (a value given before is lost); run for every printed row with a PrintID as its page
    // goes to a printer, "![I]" standing for the row's PrintID.
    QString SQLPrint;
    bool UsaQRCode = false;
    std::function<bool(int pagina)> AoPaginar; // progress; false cancels

    // Runs the script and lays every page out; no pages and the cause (the cancel as the
    // operator's, a failing query as the engine's) when it fails.
    platform::Resultado Executar();
    // Prints the laid-out report to the named queue; the print marks run as its pages go out
    // (a preview or an export runs none). The queue's failure in its words.
    platform::Resultado Imprimir(const QString& fila);
    // How Imprimir sends the pages (the print queue when not set; tests hand a file).
    std::function<platform::Resultado(const report::Relatorio&, const QString& fila)> Impressora;
    // Everything Executar does but the run itself, for a viewer that runs the report behind
    // its own progress and cancel.
    void Preparar();
    // For such a viewer, after its run: true when a page rule asks for the last page and the
    // report is ready to be laid out again knowing the page count (once).
    bool PrepararUltimaPagina();
    report::Relatorio& Relatorio() { return rel_; }
    // The value of a field in the report's current row; "" when it has none.
    QString CampoMapa(const QString& campo) const { return rel_.Fields(campo).toString(); }
    bool ErroPreparacao() const { return erroPreparacao_; }
    // What the data set-up and the print marks could not do while the report went on (the
    // connection that is not there or does not open, a mark's statement that failed; the
    // engine's words apart), in order since last taken; the screen tells them after the run.
    std::vector<platform::Resultado> TiraAvisos() { return std::exchange(avisos_, {}); }
    // Print marks: one entry per printed detail row while the data has a PrintID column; entry 0
    // is empty. Pagina is the number of pages the report held before the row's page.
    struct PaginaPrintID {
        int Pagina = 0;
        qint32 PrintID = 0;
    };
    const std::vector<PaginaPrintID>& ListaPrintID() const { return listaPrintID_; }
    bool TemPrintID() const { return temPrintID_; }

private:
    // The run's own connections (LigacaoUtilizador.h): the script's, and the data's that only reads.
    std::shared_ptr<db::LigacaoUtilizador> corrida_, leitura_;
    struct Especial {
        const ObjectoListagem* obj;
        report::Controlo* controlo;
        int seccao;
        bool avaliado = false;
        report::Image* imagem = nullptr; // a picture named by the field's text
    };
    struct ObjectoVisivel {
        qint16 RegraVisivel;
        int Seccao;
        report::Controlo* Controlo;
    };
    void ConfigurarListagem();
    void CalcularSeccao(int s);
    void AplicarRegras(int s);
    void AlturaLinha();
    void PrimeiraLinha();
    void FecharMarca();
    void MarcarImpressao(int pagina);
    report::Seccao& banda(int s);

    report::Relatorio rel_;
    ValoresEspeciais valores_;
    std::vector<Especial> especiais_;
    std::vector<ObjectoVisivel> ListaVisiveis;
    std::vector<PaginaPrintID> listaPrintID_;
    bool erroPreparacao_ = false, temPrintID_ = false, dadosPreparados_ = false, imprimindo_ = false, primeiraLinha_ = true;
    qint32 ValorVerLinha = 0;
    int totalPaginas_ = 0; // known on the second pass when a rule asks for the last page
    QString sqlDados_;
    std::optional<qint32> marcaPendente_; // the last row's mark, until its page is known
    std::vector<std::pair<report::Controlo*, bool>> visiveisIniciais_;
    std::vector<platform::Resultado> avisos_;
};

// The QR-code variant: QR objects print as QR codes, two at most in a band.
class ar2004ListaCfgMapaQR : public ar2004ListaCfgMapa {
public:
    ar2004ListaCfgMapaQR() { UsaQRCode = true; }
};
