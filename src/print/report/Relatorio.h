#pragma once
#include "db/Recordset.h"
#include "platform/Resultado.h"
#include "print/report/Pagina.h"
#include "print/report/Seccao.h"

#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QTemporaryFile>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace report {

class Field;
class CompressorPaginas;

// The data control: a connection and an SQL source (its rows let go once the run ends), or
// rows already read (Recordset, kept for a Run again).
// With neither, the report asks its FetchData event for each row.
struct ControloDados {
    db::Connection* Connection = nullptr;
    QString Source;
    std::optional<db::Recordset> Recordset;
};

// A band report: fixed sections (report and page header and footer, detail), any number of
// groups (header and footer each), controls created by class name, report and section
// events, summaries, a table of contents. Run() lays every page out once into compact page
// records (Pagina); pages are drawn from those on demand (SaidaRelatorio) and exported from
// them (Exportacao). Twips throughout. Single-threaded; Run() again starts over.
class Relatorio {
public:
    Relatorio();
    ~Relatorio(); // fires Terminate
    Relatorio(const Relatorio&) = delete;
    Relatorio& operator=(const Relatorio&) = delete;

    Seccao& ReportHeader() { return *cabRel_; }
    Seccao& PageHeader() { return *cabPag_; }
    Seccao& Detail() { return *detalhe_; }
    Seccao& PageFooter() { return *rodPag_; }
    Seccao& ReportFooter() { return *rodRel_; }
    // A new innermost group on campo; its header (the footer is GroupFooter(i)).
    Seccao& AddGroup(const QString& nome, const QString& campo);
    int GroupCount() const { return int(grupos_.size()); }
    Seccao& GroupHeader(int i) { return *grupos_.at(size_t(i)).first; }
    Seccao& GroupFooter(int i) { return *grupos_.at(size_t(i)).second; }
    Seccao* Section(const QString& nome) const; // by name, case ignored

    // Page: margins in twips, PrintWidth (0: the paper's width between the margins).
    QString Title;
    double LeftMargin = 1080, RightMargin = 1080, TopMargin = 1080, BottomMargin = 1080;
    double PrintWidth = 0;
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    QPageSize PaperSize{QPageSize::A4};
    QSizeF tamanhoPapel() const;   // twips, turned for the orientation
    double larguraImpressao() const;
    // "LeftMargin", "RightMargin", "TopMargin", "BottomMargin", "PrintWidth", "Orientation"
    // (1 portrait, 2 landscape), "PaperSize" (a QPageSize id, or "A4"/"A5"/"Letter"), "Title".
    bool setProperty(const QString& nome, const QVariant& valor);

    ControloDados DataControl;
    // The current row's value of a field ("" when the row has no such field); FetchData sets
    // the row it gives with SetField.
    QVariant Fields(const QString& nome) const;
    void SetField(const QString& nome, const QVariant& valor);

    // Report events.
    std::function<void()> Initialize, DataInitialize, ReportStart, NoData, ReportEnd, Terminate;
    std::function<void(bool& eof)> FetchData;
    std::function<void(int pagina)> PrintProgress; // each page sent to a printer or a PDF
    std::function<void(const QString& mensagem)> Error;
    // Pages de..ate (1-based) printed from a viewer (the preview's print key), once they reached
    // the printer: what stopped their mark, which the viewer tells.
    std::function<platform::Resultado(int de, int ate)> Impresso;
    // Pages de..ate about to go to a printer from a viewer: their documents' first prints noted
    // before the job is handed over (what stops it is the print's failure, and nothing goes
    // out), then told whether the job went out, before Impresso marks them.
    std::function<platform::Resultado(int de, int ate)> AEntregar;
    std::function<void(bool saiu)> Entregue;
    // Where a print of this report goes when the program has decided it (a document printed
    // where the station's printer definition for its type says): the preview's print key sends
    // the whole report there instead of asking. It answers why it could not be sent.
    std::function<platform::Resultado(const Relatorio&)> ImprimeNoDestino;
    // A ticket document shown on its type's page layout: its own direct print on the ticket
    // printer, which the print dialog offers beside the page printers (it marks its documents
    // itself).
    std::function<platform::Resultado(const Relatorio&)> ImprimeTalao;
    // Called as each page is begun while the report lays out (a screen shows progress and
    // keeps answering); false cancels the run, which then fails with "Relatório cancelado".
    std::function<bool(int pagina)> AoPaginar;

    // Table of contents: a path with levels separated by "\", at the place of the section
    // whose event adds it (or the current place).
    void TOCAdd(const QString& caminho);
    const std::vector<EntradaIndice>& TOC() const { return indice_; }

    // Lays out every page. A failure leaves no pages, is told once through the Error event
    // and answered: a query that fails or a picture that does not read as the engine's or the
    // system's, a barcode text refused, a cancelled run ("Relatório cancelado")...
    platform::Resultado Run();
    int PageCount() const { return int(guardadas_.size()) + (temAtual_ ? 1 : 0); }
    // Page i (from 0), unpacked from its record; the reference holds until the next call.
    const Pagina& page(int i) const;
    // Adds a text to page i (from 0) once laid out: a note that comes after the page, as the
    // print rules' messages do; a viewer shows it when it next draws the page.
    void AcrescentaTexto(int i, const QRectF& r, const QString& texto, const Estilo& e);
    int PageNumber() const { return PageCount(); } // during Run: the page being laid out
    // How many bytes of finished pages stay in memory before the rest go to a temporary file.
    qint64 MemoriaPaginas = 4 << 20;
    qint64 BytesPaginasEmMemoria() const { return emMemoria_; }

    // The style and resource tables of the page records.
    uint16_t estilo(const Estilo& e);
    const Estilo& estilo(uint16_t i) const { return estilos_.at(i); }
    int recurso(Recurso r);
    Recurso& recurso(int i) { return recursos_.at(size_t(i)); }
    const Recurso& recurso(int i) const { return recursos_.at(size_t(i)); }

    // Fails the run from one of its events: told through the Error event (paraRegisto) and
    // answered by Run. The first failure stands. A text is told as it is, as a failure of the
    // engine's kind.
    void falha(platform::Resultado r);
    void falha(const QString& mensagem);

private:
    struct Sumario {
        Field* campo;
        int grupo; // reset when this group starts; -1 never (report) 
        bool pagina;
    };
    bool abreDados();
    bool lerLinha(QHash<QString, QVariant>& linha);
    bool coloca(Seccao& s);
    bool colocaColunas(Seccao& s, double altura, size_t indiceAntes);
    void novaPagina();
    void fechaPagina();
    void preparaSumarios();
    void acumula(bool pagina);
    void zeraGrupo(int g);
    QString chave(const QHash<QString, QVariant>& linha, int g) const;
    const QString& minuscula(const QString& nome) const;
    bool temCorpo() const { return y_ > corpo_ + 0.5; }

    std::unique_ptr<Seccao> cabRel_, cabPag_, detalhe_, rodPag_, rodRel_;
    std::vector<std::pair<std::unique_ptr<Seccao>, std::unique_ptr<Seccao>>> grupos_;
    // Finished pages, packed; past a memory budget they go to a temporary file, so a
    // report of any length keeps about the same memory.
    struct Registo {
        QByteArray dados;
        qint64 pos = -1;
        qint32 tam = 0;
    };
    void guardaAtual();
    void limpaPaginas();
    std::vector<Registo> guardadas_;
    Pagina atual_;
    bool temAtual_ = false;
    std::unique_ptr<QTemporaryFile> ficheiro_;
    std::unique_ptr<CompressorPaginas> compressor_; // during Run
    qint64 emMemoria_ = 0;
    mutable Pagina cache_;
    mutable int cacheIndice_ = -1;
    std::vector<Estilo> estilos_;
    std::vector<QString> nomesLinha_; // the recordset's field names in lower case, read once a run
    std::vector<Recurso> recursos_;
    std::vector<EntradaIndice> indice_;
    std::vector<Sumario> sumarios_;
    QHash<QString, QVariant> campos_, *carga_ = nullptr;
    mutable QHash<QString, QString> minusculas_;
    int linhaDados_ = 0;
    double y_ = 0, corpo_ = 0, limite_ = 0;
    bool paginaPorSomar_ = false, quebraPendente_ = false, aCorrer_ = false, iniciado_ = false, falhou_ = false;
    std::vector<bool> gruposAbertos_;
    // The detail's columns on the current page: which one, where the block and the current
    // column stand, and the foot of the tallest column.
    bool colunas_ = false;
    int coluna_ = 0;
    double topoColunas_ = 0, yColuna_ = 0, fundoColunas_ = 0;
    platform::Resultado falha_; // the run's first failure
};

} // namespace report
