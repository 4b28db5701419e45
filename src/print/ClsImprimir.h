#pragma once
#include "platform/Resultado.h"
#include "print/AvisosImpressao.h"

#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace db { class Connection; }
namespace report { class Relatorio; }

// The program-wide print job of stored commercial documents through a report layout: it
// lays the selected documents out as copies, pages and line slots in the print-control
// tables, loads the print map, builds the layout the map names and sends it to its output.
// One program-wide instance, imprimir(); user-interface thread only.
class ClsImprimir {
public:
    enum TipoEntidade : short { Clientes = 1, Fornecedores = 2 };

    QString Ordem;            // ORDER BY expression of SQL()
    QString Filtro;           // WHERE condition, bare IdDocumento / IdTipoDoc / ControloUser
    short Entidade = Clientes;

    // What the print dispatch sets for a report-layout run.
    bool Controlo = false;
    db::Connection* AdoCn = nullptr;
    qint16 EntidadeTipo = 0;
    QString Modelo, DeviceImpressao;
    // The station's printer definition's output ("PRINTER=") for a direct print, relative to
    // PastaDestino (DestinoPagina); blank: the map's printer.
    QString Destino, PastaDestino;
    bool email = false, DocPEmail = false;
    qint16 nLinhas = 0, nVias = 0;
    qint32 DocID = 0;
    qint16 PaginaInicial = -1, PaginaFinal = -1;
    QString Ficheiro, AdressMail;
    qint32 TipoDocumento = 0;
    // Output: 0 preview, 2 modal viewer, 3 PDF for e-mail, 4 PDF file, any other the printer.
    // Only pages that reach a printer mark their documents printed (also from the viewers).
    qint16 Tipo = 0;
    bool LinhaDupla = false;
    // Built by the print step for the layouts' queries.
    QString SqlWHERE, SQLOrder;
    // The key of the current run's control rows (ExecucaoImp), new for every preparation.
    QString Execucao;
    // The documents whose original this run holds, claimed before its layout reads them (a print
    // to a printer), or, for pages shown, those the window's print is to claim: their pages head
    // copy 1 "Original" whatever their stored mark says.
    const QSet<qint32>& Originais() const { return originais_; }

    // Writes the control rows of the selection and runs the print step; shows nothing. Done:
    // the messages of the print rules that refused (a document's once; a direct print only).
    // A failure never printed nor marked a document unless it says so (the pages went out, the
    // mark did not): no document with lines selected or none in the copy range ("Não existem
    // documentos no intervalo indicado.", refused); the rows' configuration ("Configuração de
    // Impressão Incorrecta.", refused, why apart) or the engine ("Falha ao processar a
    // Impressão.(...)", as the connection classed it); the print step's own ("MODELO DE
    // Documento NÃO REGISTADO", the layout's, the output's); Cancelada ("Impressão
    // cancelada.") when the user stopped it, no row left and nothing marked. Modes 3 and 4
    // done: the PDF file is written, named by Ficheiro.
    platform::ResultadoDe<QStringList> PreparaImpressao(bool duasLinhas);

    // Progress of a run: the rows being written ("PREPARAR IMPRESSÃO") and then the pages laid
    // out; a false answer cancels the run. FimProgresso closes what Progresso opened. Set by the
    // print windows; without them a run shows nothing and is not cancelled.
    std::function<bool(const QString& titulo, int valor, int maximo)> Progresso;
    std::function<void()> FimProgresso;

    // How the windows of the print screens show a built report (preview and modal viewer);
    // without them the modes print nothing and say so.
    // The report keeps its layout alive for as long as the window holds it.
    std::function<void(std::shared_ptr<report::Relatorio> layout, bool modal)> MostraRelatorio;
    // A ticket document previewed on its type's page map: its own direct print (the ticket
    // printer), which the preview's print dialog offers where no page printer is named. It
    // marks its documents itself.
    std::function<bool()> ImprimeOriginal;
    // Between the copies of a page-by-page print (set by the print windows): tells what became
    // of the copy just printed and waits for the operator's OK. Unset: the copies follow.
    std::function<void(const platform::Resultado& anterior)> EntreVias;
    // How a PDF written for e-mail is shown (the PDF viewer, set by the print windows).
    struct PedidoPdf {
        QString ficheiro, para, cc, bcc;
        qint32 docId = 0;
        qint16 tab = 0;              // 0 commercial document, 1 current-account document
        db::Connection* cn = nullptr;
        bool personalizado = false;  // subject and message from the type's templates
        bool assinado = false;
    };
    std::function<void(const PedidoPdf&)> MostraPdf;
    // The outside PDF signer (set by the program's start; the print area cannot reach it):
    // signs origem for a document of table kind tab (0 commercial, 1 current account): the
    // signed file's path, or the notice that tells why it is not signed, in the signer's own
    // box. Unset: PDFs go unsigned, and the user is told.
    using AssinaPdfFn = std::function<std::variant<QString, impressao::Aviso>(const QString& origem, int tab, long docId)>;
    static AssinaPdfFn& AssinadorPdf();
    // Signs ficheiro through the signer: done, with ficheiro the signed file, only when the
    // signer ran and the signed file is there. Else refused, with the notice for the user: the
    // signer's own, or (no signer, no signed file came out) the information dialog under titulo;
    // the document then goes unsigned.
    static impressao::Relato AssinaFicheiro(QString& ficheiro, int tab, long docId, const QString& titulo);
    // Where the output of a direct print goes: the map's printer by default. A test sets a
    // PDF file instead.
    std::function<platform::Resultado(const report::Relatorio&, const QString& impressora)> Impressora;

    // The entity table the documents' IdEntidade joins (alias E), the column it joins on and
    // the select-list expression of the entity's code, by EntidadeTipo.
    QString TabelaEntidade() const;
    QString LigaEntidade() const;
    QString CodEntidade() const;

    // The filter with the bare document, type and user names prefixed by the aliases.
    static QString QualificaFiltro(const QString& texto, const QString& doc, const QString& tipo);

    // Order by document number, documents with id above 0, customers; rebuilds SQL().
    void Iniciar();
    // The document query of the current order and filter (empty before Iniciar).
    const QString& SQL() const { return sql_; }
    void ConstroiSQL();
    // Marks the pages' documents printed and runs the type's print rules, one unit, on cn:
    // the messages of rules that refused (a document's once, in the pages' order), also put on
    // the error label of the document's pages of rel. Nothing marked: the failure under "Não
    // foi possível marcar o documento como impresso: " (a page's document gone or the
    // database's guard: refused; the engine's failure with the kind the connection gave it).
    // Shows nothing: an unattended run goes on.
    platform::ResultadoDe<QStringList> MarcaImpresso(db::Connection& cn, const std::vector<qint32>& paginas, bool comData, qint32 tipoRegras,
                                                     report::Relatorio* rel);

private:
    using Impressao = platform::ResultadoDe<QStringList>;
    Impressao ImprimirRelatorio(qint16 modo);
    // A map of type 0 naming a fixed layout: runs it to the output; nullopt for any other code.
    std::optional<Impressao> ImprimirFixo(qint16 modo, const QString& codigo);
    // Sends a built layout by the output mode; marks porMarcar printed when it reached its output.
    // paginas: per laid-out page, the document its output marks printed (0 none); tipoRegras:
    // the document type whose print rules run for each marked page (0 none).
    Impressao EnviaRelatorio(qint16 modo, std::shared_ptr<report::Relatorio> relatorio, const QSet<qint32>& formatados,
                             std::vector<qint32> paginas, bool comData, qint32 tipoRegras);
    void RemoveControlo();
    // A direct print's output (Destino, else the station's definition the map's printer names);
    // nullopt when the pages are shown (a preview, a printer that previews) or written to a file.
    platform::ResultadoDe<std::optional<QString>> destinoImpressora(qint16 modo) const;
    // Claims the run's first prints when its pages go to a printer (Originais); regra: the
    // layout applies the entity print rule.
    platform::Resultado reservaOriginais(qint16 modo, bool regra);
    // A layout's run that did not finish: cancelled by the user, or its failure.
    platform::Resultado naoCorreu(const platform::Resultado& falha) const;
    // One step of the progress; false when the user cancelled.
    bool avanca(const QString& titulo, int valor, int maximo);
    QString sql_;
    QSet<qint32> originais_;
    int paginasPrevistas_ = 0;
    bool cancelado_ = false;
};

ClsImprimir& imprimir();
