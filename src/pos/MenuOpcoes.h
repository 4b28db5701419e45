#pragma once
#include <QString>
#include <array>
#include <vector>

class clsPostoVenda;

// The sale screen's options menu as built from the station's settings: up to six groups of
// at most nine rows (picture key, command code, caption), the captions of the group bar and
// the place of the "Ligar Mensagens PDA" row. Built anew at every configuration cycle.
struct OpcaoMenu {
    QString Imagem, Comando, Texto;
};

struct GrupoMenu {
    short UltimaLinha = -1;
    bool ComLinhas = false;
};

struct MenuOpcoes {
    std::array<std::array<OpcaoMenu, 9>, 9> linhas{};
    std::array<GrupoMenu, 7> grupos{};
    // Caption of group g (row g + 1 of the group bar); "Geral" for group 0.
    std::array<QString, 9> legendas{};
    short ultimoGrupo = 0;       // G: the last group ("Configurações")
    short grupoMapas = -1;       // group index of "Mapas" (-1 when absent)
    short grupoRelatorios = -1;  // group index of "Relatórios"
    short posicaoPDA[2] = {-1, -1};
    // The menu of a screen with no operator in session: the login alone.
    bool soEntrada = false;
    // The menu of a screen whose database could not be opened.
    bool semBaseDados = false;

    // The group-bar rows: 0 "Fechar Menu", groups on 1..G+1, "Ajuda" on G+2, "Acerca de ..."
    // on G+3; rows after that hidden. Texts, tags and visibility per row 0..8.
    struct LinhaBarra {
        QString texto, tag;
        bool visivel = false;
    };
    std::array<LinhaBarra, 9> barra() const;
};

// A listing of the sale screen's maps menu (menu 26), as read from Listagens.
struct ListagemMenu {
    long numero = 0;
    QString nomeMenu;
};

// Builds the menu. A tenth row in one group raises platform::VbError 9, as an overflowing
// table would; the caller reports it as a failed configuration.
// The key that prints this till's last document again, by where its setting (OpcaoBTLast)
// puts it: the sale screen's last button (1), the menu's «Geral» line (2); empty when the
// till has none (that button does another job).
inline const QString kTeclaUltimoDocumento = QStringLiteral("Imprimir últ. documento");
inline const QString kMenuUltimoDocumento = QStringLiteral("Imprimir último Documento");
QString TeclaUltimoDocumento(int opcaoBTLast);

MenuOpcoes ConstroiMenuOpcoes(const clsPostoVenda& posto, bool producao, bool comListagens,
                              const std::vector<ListagemMenu>& mapas);
// With no operator in session nothing is done in anyone's name: "Geral" holds "Utilizadores"
// and the bar nothing else but "Fechar Menu".
MenuOpcoes MenuSemUtilizador();
// With no database open only what needs none: "Terminar Programa", and "Actualizar
// Configurações" to try the connection again; help and about stay on the bar.
MenuOpcoes MenuSemBaseDados();
bool ComandoSemBaseDados(const QString& comando);
// The commands a screen with no operator carries out (the login); any other opens the login.
bool ComandoSemUtilizador(const QString& comando);
