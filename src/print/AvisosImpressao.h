#pragma once
#include "platform/Resultado.h"

#include <QList>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

// What a print that went through has for the operator (the end of a text print, what the type's
// print rules said, a PDF left unsigned or not shown, a recipient's data not read), each in the
// box it was always told in; the screen that asked for the print tells them.
namespace impressao {

struct Aviso {
    enum class Caixa {
        Mensagem,   // the touch message box, of estilo and titulo
        Informacao, // the information dialog, of titulo and tipo
        Erro,       // the error dialog, the system's words in motor
    };
    Caixa caixa = Caixa::Mensagem;
    QString texto;
    QString titulo;
    int estilo = 64;
    int tipo = 1;
    QString motor;
    long numero = 0; // the error dialog's number

    static Aviso mensagem(QString texto, QString titulo, int estilo = 64) { return {Caixa::Mensagem, std::move(texto), std::move(titulo), estilo, 1, {}, 0}; }
    static Aviso informacao(QString texto, QString titulo, int tipo = 1) { return {Caixa::Informacao, std::move(texto), std::move(titulo), 64, tipo, {}, 0}; }
    static Aviso erro(QString texto, QString motor, long numero = 0) { return {Caixa::Erro, std::move(texto), {}, 64, 1, std::move(motor), numero}; }
};
using Avisos = QList<Aviso>;

// A failure met on the way (a platform::VbError, a db::DbError or any other exception): its
// error number (0 for any other) and its description.
struct DescricaoFalha {
    long numero = 0;
    QString descricao;
};
DescricaoFalha descricaoDe(const std::exception& e);
// The same failure as the error dialog's notice under texto, its description apart.
Aviso erroDe(const QString& texto, const std::exception& e);

// A step whose notices are told whatever became of it (a printer definition's bad lines, then
// its failure's own box): the screen shows avisos with Mostra; the caller goes on by resultado.
struct [[nodiscard]] Relato {
    platform::Resultado resultado;
    Avisos avisos;

    bool ok() const { return resultado.ok(); }
    explicit operator bool() const { return ok(); }
};

// A print's answer: done with its notices, or why nothing (or not all) was printed. A failure
// with no text was told where it happened (a printer definition that did not load); a cancel is
// the operator's own. A failure keeps the notices met before it, told first, and may name its
// own box (a refused model's information box of type 4, the error dialog with the failure's
// number) in place of the one its kind gives.
class [[nodiscard]] Impressao : public platform::ResultadoDe<Avisos> {
public:
    using platform::ResultadoDe<Avisos>::ResultadoDe;
    Impressao(platform::Resultado falha, Avisos antes, std::optional<Aviso> caixa = std::nullopt)
        : platform::ResultadoDe<Avisos>(std::move(falha)), antes_(std::move(antes)), caixa_(std::move(caixa))
    {
    }

    // A failure's notices met before it; empty when done (its notices are the value).
    const Avisos& antes() const { return antes_; }
    const std::optional<Aviso>& caixa() const { return caixa_; }
    // The same answer with avisos told before all of its own.
    Impressao depoisDe(const Avisos& avisos) const;

private:
    Avisos antes_;
    std::optional<Aviso> caixa_;
};

// A failure met on the way under texto, told in the error dialog with the failure's number and
// description (descricaoDe); of the engine's kind, the description its words.
Impressao falhaDe(const QString& texto, const std::exception& e);

// All a screen tells of a print, in order: its notices; or, when it failed, the notices met
// before and the failure's box (its own; else the error dialog with the system's words when the
// engine, the disk or the printer failed, the information dialog under titulo when it was
// refused; none for a cancel or a failure without text).
Avisos avisosDe(const Impressao& r, const QString& titulo = QStringLiteral("Dorvamelix"));

// The screens' telling of a print: avisosDe in their boxes. True when it printed.
bool Mostra(const Impressao& r, const QString& titulo = QStringLiteral("Dorvamelix"));
void Mostra(const Avisos& avisos);
// A drawer's opening told as the till tells it: its notices, then its failure in a box; within
// a sale's moment (SaidaRaw::Momento joining notices) an output's failure is held for the
// ticket's box instead. Whether it opened.
bool MostraGaveta(const Relato& r);

// What a screen tells of a document it stored whose print did not go out; como, how this
// screen prints it again (": <key>, ou na próxima entrada…"), else nothing more.
QString gravadoNaoImpresso(const QString& como = {});
// What it tells of one it stored, its print told apart.
QString gravado();

// Asked after a print that could not be sent: true to try it again.
using Repetir = std::function<bool(const platform::Resultado& falha)>;
// The till's question: the failure's text, its cause (the printer and why) and "REPETIR A
// IMPRESSAO", Yes to try again.
bool PerguntaRepetir(const platform::Resultado& falha);

// Between the copies of a page-by-page print: what became of the copy just printed, then the
// operator's OK for the next one.
void EntreVias(const platform::Resultado& anterior);
// A text-mode document's pause between copies that waits for the operator (clsImpDos::setPedeVia).
void ProximaVia();

// The till screens' print of cash movements (Brel2004Rotinas::ImprimirMovimentosCaixa): asked
// again while the operator wants it, and told.
void ImprimeMovimentosCaixa(const QString& movimentos, qint32 sessao, const QString& modelo, const QString& impressora);

} // namespace impressao
