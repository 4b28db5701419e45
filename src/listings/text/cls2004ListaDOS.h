#pragma once
#include "platform/Resultado.h"
#include "listings/Cls2004ListaParSql.h"
#include "listings/cls2004ListaFazSQL.h"
#include "platform/Currency.h"
#include "print/clsCtrImp.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <array>
#include <functional>
#include <vector>

namespace db {
class Connection;
class Recordset;
}

// One text listing: a tagged text file "<name>.txt" in the program folder (title block,
// printer definition, SQL script and band lines with «...» fields), printed on the line or
// ticket printer of its printer definition. LoadFicheiro reads the file and the definition;
// ImprimirListagem runs SQLFinal (script blocks, then the final SELECT) and writes the header,
// group, detail and footer bands. The job goes out whole when it is closed (SaidaImpressao), so a
// failed run prints nothing. Values from the data never reach the printer as commands: only the
// definition's own controls do. It shows nothing: what it has to tell comes back to the screen
// that started it, and the run's pauses are that screen's (Pausas). UI thread.
class cls2004ListaDOS {
public:
    cls2004ListaDOS();

    // What the file's read or a run could not read on the way (a line of the file passed over, a
    // field printed as "#ERR#"), each once, for the screen to tell when it is over.
    using Avisos = QList<platform::Resultado>;
    // A run that printed (or found no rows): its notices, and whether the printer definition asks
    // for the closing message (CANCELMSG not set).
    struct Impressa {
        Avisos avisos;
        bool avisaFim = false;
    };
    // The operator's pauses inside a run, answered by the screen (unset: the run does not wait):
    // before the first line when the definition asks for it (MSGBEGIN), and at a page break that
    // carries a message, between its two jobs.
    struct PausasImpressao {
        std::function<void()> inicio;
        std::function<void(const QString& mensagem)> pagina;
    };
    PausasImpressao Pausas;

    bool Directa = false;
    Cls2004ListaParSql* Parametros = nullptr; // the caller's, not owned
    db::Connection* AdoCn = nullptr;          // the caller's, not owned
    QString Config;
    QString cmdSQL;
    QString SQLFinal;
    bool Activa = false;
    qint32 Numero = 0;
    QString Titulo, DATA, Versao;

    // The script processor's progress, forwarded; PedidoCancelar is also asked every few rows
    // of the print (true stops the run and nothing is printed).
    std::function<void(qint32)> OnOpenBarra;
    std::function<void(qint32)> OnGoBarra;
    std::function<void()> OnCloseBarra;
    std::function<bool()> PedidoCancelar;

    // The folder of listing files and printer definitions (default: the program folder).
    void setPasta(const QString& pasta) { pasta_ = pasta; }
    QString pasta() const;
    // Today and now for the date and time fields (tests fix them); invalid: the clock's.
    QDate Hoje;
    QTime Agora;

    qint16 ctrLinha() const;
    // The listing file read and its printer definition loaded (Activa then true), with the lines
    // it passed over; or why not: the file not read (the system's words apart), or its printer
    // definition refused.
    platform::ResultadoDe<Avisos> LoadFicheiro(const QString& nome);
    // Runs SQLFinal and prints. Failures: Cancelada (the operator stopped it, nothing printed);
    // "FALHA AO PREPARAR LISTAGEM" refused (the script's commands failed, each told as it ran,
    // no engine's words); "FALHA AO IMPRIMIR LISTAGEM" of the kind the failure had (a refusal of
    // the listing's statement, the engine's...), its words apart. Nothing printed on failure.
    platform::ResultadoDe<Impressa> ImprimirListagem();
    // The same after the parameters and filters are put into cmdSQL (a listing printed at once).
    platform::ResultadoDe<Impressa> ImpressaoDirectaListagem();

    static QString CVFormatoPOSValor(const QString& texto, const QString& padrao, qint16 n);
    static QString CVFormatoPOSValorZ(const QString& texto, const QString& padrao, qint16 n);
    static QString CVFormatoPOSSemTracos(const QString& texto, const QString& padrao, qint16 n);

    // A band line with its fields expanded, as printed (without the line end).
    QByteArray ExpandirLinha(const QString& linha);
    // What is wrong with the line's «…» fields as ExpandirLinha reads them (a « left open, a »
    // without its «, a field inside another, a code in [ ] not closed, a field without its
    // source, name and alignment "S:nome:A[:largura[:formato]]"); empty when they all read.
    static QString ErroMarcador(const QString& linha);
    // A field's value: no value, a text, an amount (totals, "N" columns) or a date; it keeps its
    // kind until it is turned into text.
    struct Valor {
        enum Tipo { Nada, Texto, Moeda, Data } tipo = Nada;
        QString texto;
        Currency moeda;
        QDate data;
        static Valor deTexto(const QString& t) { Valor v; v.tipo = Texto; v.texto = t; return v; }
        static Valor deMoeda(Currency m) { Valor v; v.tipo = Moeda; v.moeda = m; return v; }
        static Valor deData(const QDate& d) { Valor v; v.tipo = Data; v.data = d; return v; }
        QString emTexto() const;                       // system separators, short date, "" for none
        QString formatado(const QString& padrao) const; // by a Format pattern
    };
    // The value a format code gives (width w as the field gives it).
    static Valor FormatarValor(const Valor& valor, const QString& formato, int w);

    // Lines of a listing file: CR LF or a lone CR ends a line, a lone LF stays in it.
    static QStringList LerLinhas(const QByteArray& bytes);
    // The leading number of a text (blanks, a sign, digits and one "."), 0 when none.
    static double NumeroInicial(const QString& texto);
    static int Inteiro(double v); // rounded, halves to the even neighbour

    const clsCtrImp& Impressora() const { return imp_; }
    // The rows of the run in progress (tests of the bands read it).
    const db::Recordset* Dados() const { return rs_; }

private:
    struct LinhaListagem {
        QString texto;
        qint16 nivel = 0;
        Currency total;
        bool salto = false, mensagem = false;
    };
    struct QuebraGrupo {
        QString coluna;
        bool primeiro = true;
        QString ultimo;
        bool definido = false;
    };

    void LimparListagem();
    void InterpretarLinha(const QString& linha);
    void ImprimirCabecalho();
    void ImprimirCabecalhoGrupo(int nivel);
    void ImprimirRodapeGrupo(int nivel);
    void ImprimirRodape();
    void ImprimirBanda(const std::vector<LinhaListagem>& banda, int nivel);
    void ImprimirLinha(const LinhaListagem& l);
    void QuebrarPagina(const LinhaListagem& l);
    void EscreveLinha(const QByteArray& bytes);
    QByteArray ExpandirCampo(const QString& campo);
    Valor ObterValor(QChar s, const QString& nome);
    void avisa(Avisos& avisos, const QString& texto, const std::exception& e);

    QString pasta_;
    clsCtrImp imp_;
    cls2004ListaFazSQL m_ClsSQL;
    std::vector<LinhaListagem> cabecalho_, detalhe_, rodape_, cabGrupo_, rodGrupo_;
    std::array<std::vector<LinhaListagem>, 4> totais_;
    std::array<QuebraGrupo, 3> grupos_;
    const db::Recordset* rs_ = nullptr;
    class SaidaImpressao* saida_ = nullptr;
    Avisos* avisos_ = nullptr; // the run's, while it prints
};
