// Every entry of the sale screen's options menu, opened as a supervisor and as an operator
// with the till open, and every key of each screen an entry opens (each window a key opens
// closed again, then the screen itself): no crash, no hang, and no "não está disponível" /
// "não disponível" message.
// Faults known and not yet mended are listed in kConhecidas(), each to be removed with its mend.
#include "journeys/Jornada.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <cstdio>

namespace {
using jornada::Jornada;

// Known faults, "<operator>:<group>/<entry>[/<key>]", each removed with its mend.
QStringList kConhecidas()
{
    return {
        // The product card's code change ("Código :", "..."): once begun, every way out of the card
        // checks the new code again and says it is taken, so the card cannot be left.
        QStringLiteral("SUPER:Consultas/Fichas de Produtos/Código :"),
        QStringLiteral("SUPER:Consultas/Fichas de Produtos/..."),
    };
}

// Entries left out: they end the program, or the journey's own session.
QStringList kFora()
{
    return {
        QStringLiteral("Terminar Programa"),
    };
}

// Keys of a screen not touched: the keys that close it (touched last), an on-screen
// keyboard's keys and the scroll keys (they only move a view).
bool teclaDeFecho(const QString& t)
{
    static const QStringList f = {QStringLiteral("Anular"), QStringLiteral("Sair"), QStringLiteral("Fechar"), QStringLiteral("Cancelar"), QStringLiteral("Voltar"),
                                  QStringLiteral("OK"), QStringLiteral("Confirmar"), QStringLiteral("Esc"), QStringLiteral("Terminar Programa"),
                                  QStringLiteral("Gravar"), QStringLiteral("Não"), QStringLiteral("Sim"),
                                  QStringLiteral("Terminar")};
    return f.contains(t, Qt::CaseInsensitive);
}
bool teclaDeTeclado(const QString& t)
{
    static const QStringList k = {QStringLiteral("ABC..."), QStringLiteral("Home"), QStringLiteral("End"), QStringLiteral("Del"),
                                  QStringLiteral("Ins"), QStringLiteral("Limpar"), QStringLiteral("Apagar"), QStringLiteral("▲"),
                                  QStringLiteral("▼"), QStringLiteral("◄"), QStringLiteral("►")};
    if (t.size() <= 2) return true; // digits, letters, signs, F1-F9
    if (t.size() == 3 && t.startsWith(u'F') && t[1].isDigit()) return true;
    return k.contains(t);
}

const char* const kNaoDisponivel[] = {"não está disponível", "não disponível", "nao esta disponivel", "nao disponivel"};

class MenuOpcoesJornada : public testing::TestWithParam<jornada::Motor> {
protected:
    void percorre(const QString& operador, const QString& senha, const QStringList& grupos);
};

QStringList novos(const QStringList& antes, const QStringList& depois)
{
    QStringList r;
    for (const QString& t : depois)
        if (!antes.contains(t) && !r.contains(t)) r << t;
    return r;
}

struct Percurso {
    Jornada& j;
    QString operador, senha;
    bool supervisor;
    QStringList faltas;    // "não disponível" messages met, by place
    QStringList abertas;   // what each entry opened, for the report
    QStringList fechoFalhou;

    bool sobreVenda() { return j.classeTopo() == u"frmRecolha"; }

    // A "não disponível" message anywhere on screen (and, to a supervisor, the refusal kept
    // for others), noted against `onde` unless known.
    void vêMensagens(const QString& onde)
    {
        QStringList procura;
        for (const char* m : kNaoDisponivel) procura << QString::fromUtf8(m);
        if (supervisor) procura << QStringLiteral("só disponível para supervisores");
        if (!j.procuraTexto(procura).isEmpty() && !kConhecidas().contains(operador + u':' + onde))
            faltas << onde + QStringLiteral(":\n") + j.ecra();
    }

    // Closes the window on top, as a user would try: its undo key, Escape, then a closing key,
    // then the window's own close key. False when it stays.
    bool fecha(const QString& nome)
    {
        auto foi = [&] {
            j.assenta();
            return j.classeTopo() != nome;
        };
        // A change left on a card is undone first: leaving it would check it again.
        if (j.teclas().contains(QStringLiteral("Anular"))) {
            j.toca(QStringLiteral("Anular"));
            if (foi()) return true;
        }
        j.tecla(Qt::Key_Escape);
        if (foi()) return true;
        for (const char* t : {"Sair", "Fechar", "Cancelar", "Voltar", "Não", "OK"}) {
            if (!j.teclas().contains(QString::fromUtf8(t))) continue;
            j.toca(QString::fromUtf8(t));
            if (foi()) return true;
        }
        j.fechaJanela();
        return foi();
    }

    // Whatever windows stand over `base` closed, top first.
    void fechaAte(const QString& base, const QString& onde)
    {
        // The sale screen is under every other: reached, there is nothing left to close.
        for (int i = 0; i < 12 && j.classeTopo() != base && !sobreVenda() && j.aCorrer(); ++i) {
            const QString n = j.classeTopo();
            if (n == u"FrmUsrAcesso") {
                // The login asked again (a change of operator): the same operator enters, as
                // leaving it would end his session.
                j.entra(operador, senha);
                continue;
            }
            if (!fecha(n)) break;
        }
        if (j.classeTopo() != base && !sobreVenda()) {
            // Nothing further can be reached from here.
            fechoFalhou << onde + QStringLiteral(" (") + j.classeTopo() + u')';
            throw jornada::Falha(QStringLiteral("%1: the windows over %2 would not close:\n%3").arg(onde, base, j.ecra()).toStdString());
        }
    }

    void abreMenu()
    {
        // The menu shows by itself while the till is closed, once the screen has set itself up.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000) {
            if (j.ve(QStringLiteral("Fechar Menu"))) return;
            if (j.ve(QStringLiteral("Menu de opções")) && j.activo(QStringLiteral("Menu de opções"))) {
                j.toca(QStringLiteral("Menu de opções"));
                break;
            }
            j.pausa(100);
        }
        j.espera(QStringLiteral("Fechar Menu"));
    }

    // Opens the entry; true when it opened a window of its own (left open).
    bool abre(const QString& grupo, const QString& entrada)
    {
        abreMenu();
        j.toca(grupo);
        j.toca(entrada);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 2000 && sobreVenda()) j.pausa(100);
        // Whatever the entry started (its window, its message) done before it is looked at.
        j.assenta();
        return !sobreVenda();
    }

    void entrada(const QString& grupo, const QString& entrada)
    {
        const QString onde = grupo + u'/' + entrada;
        SCOPED_TRACE(onde.toStdString());
        if (!abre(grupo, entrada)) {
            vêMensagens(onde);
            abertas << onde + QStringLiteral(" -> (stays on the sale screen)");
            return;
        }
        vêMensagens(onde);
        const QString ecra = j.classeTopo();
        abertas << onde + QStringLiteral(" -> ") + ecra;
        if (ecra == u"FrmUsrAcesso") {
            fechaAte(QStringLiteral("frmRecolha"), onde);
            return;
        }
        QStringList feitas;
        for (int volta = 0; volta < 3; ++volta) {
            bool reaberta = false;
            for (;;) {
                // The keys as they stand now: a key may have changed the others.
                QString k;
                for (const QString& t : j.teclas())
                    if (!feitas.contains(t) && !teclaDeFecho(t) && !teclaDeTeclado(t) && !kFora().contains(t)) {
                        k = t;
                        break;
                    }
                if (k.isEmpty()) break;
                feitas << k;
                const QString aqui = onde + u'/' + k;
                if (kConhecidas().contains(operador + u':' + aqui)) continue;
                j.toca(k);
                j.assenta();
                vêMensagens(aqui);
                if (j.classeTopo() != ecra) {
                    fechaAte(ecra, aqui);
                    if (sobreVenda()) {
                        // The key ended the screen: opened again for the keys left.
                        if (!abre(grupo, entrada) || j.classeTopo() != ecra) return;
                        reaberta = true;
                        break;
                    }
                }
            }
            if (!reaberta) break;
        }
        fechaAte(QStringLiteral("frmRecolha"), onde);
    }

    void tudo(const QStringList& grupos)
    {
        abreMenu();
        // A group's entries: what shows with it open and not with another group open.
        for (const QString& g : grupos) {
            abreMenu();
            if (!j.ve(g)) continue;
            j.toca(g == u"Geral" ? QStringLiteral("Caixa") : QStringLiteral("Geral"));
            j.assenta();
            const QStringList outro = j.textos();
            j.toca(g);
            j.assenta();
            if (!sobreVenda()) {
                // The group key itself opens a window (help, about).
                vêMensagens(g);
                abertas << g + QStringLiteral(" -> ") + j.classeTopo();
                fechaAte(QStringLiteral("frmRecolha"), g);
                continue;
            }
            const QStringList entradas = novos(outro, j.textos());
            for (const QString& e : entradas) {
                if (kFora().contains(e)) continue;
                entrada(g, e);
                if (!j.aCorrer()) return;
            }
        }
    }
};

void MenuOpcoesJornada::percorre(const QString& operador, const QString& senha, const QStringList& grupos)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    Percurso p{j, operador, senha, operador == u"SUPER", {}, {}, {}};
    j.corre({}, [&](Jornada& j) {
        j.entra(operador, senha);
        // The till open, as at work: its entries then do their job rather than refuse.
        j.abreCaixa();
        p.tudo(grupos);
        std::printf("%s\n", p.abertas.join(u'\n').toUtf8().constData());
        // Still answering: the menu opens and closes.
        p.abreMenu();
        j.toca(QStringLiteral("Fechar Menu"));
    });
    EXPECT_TRUE(p.faltas.isEmpty()) << p.faltas.join(QStringLiteral("\n----\n")).toStdString();
    EXPECT_TRUE(p.fechoFalhou.isEmpty()) << "windows that would not close: " << p.fechoFalhou.join(u' ').toStdString();
}

// The menu's groups in two halves, each a journey of its own (each well inside two minutes).
QStringList kGruposA() { return {QStringLiteral("Geral"), QStringLiteral("Caixa"), QStringLiteral("Consultas")}; }
QStringList kGruposB()
{
    return {QStringLiteral("Mapas"), QStringLiteral("Relatórios"), QStringLiteral("Configurações"),
           QStringLiteral("Ajuda"), QStringLiteral("Acerca de ...")};
}

TEST_P(MenuOpcoesJornada, SupervisorGeralCaixaConsultas) { percorre(QStringLiteral("SUPER"), QStringLiteral("9999"), kGruposA()); }
TEST_P(MenuOpcoesJornada, SupervisorMapasConfiguracoesAjuda) { percorre(QStringLiteral("SUPER"), QStringLiteral("9999"), kGruposB()); }
TEST_P(MenuOpcoesJornada, OperadorGeralCaixaConsultas) { percorre(QStringLiteral("DEMO"), QStringLiteral("1234"), kGruposA()); }
TEST_P(MenuOpcoesJornada, OperadorMapasConfiguracoesAjuda) { percorre(QStringLiteral("DEMO"), QStringLiteral("1234"), kGruposB()); }

JORNADA_NOS_DOIS_MOTORES(MenuOpcoesJornada);

} // namespace
