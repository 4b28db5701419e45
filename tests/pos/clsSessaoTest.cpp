/*
 * Takes one clsSessao through adding, finding, selecting, changing and removing users, each step
 * relying on the list the earlier ones left.
 */
#include "pos/clsSessao.h"

#include <gtest/gtest.h>

TEST(clsSessao, ListOfFifteenWithActiveUser)
{
    clsSessao s;
    QString mostrado = "-";
    s.MostraUtilizador = [&](const QString& c) { mostrado = c; };
    // AddUser returns the user's position, counted from 1, and names are kept in upper case.
    EXPECT_EQ(s.AddUser("demo", "abc1", "100", "0101", false), 1);
    EXPECT_EQ(s.AddUser("Super", "x", "000", "1", true), 2);
    EXPECT_EQ(s.NomeUser(1), "DEMO");
    EXPECT_EQ(s.SenhaUser(1), "abc1"); // a stored hash keeps its letter case
    EXPECT_EQ(s.PermissaoUser(2), "000");
    EXPECT_EQ(s.AutorizacaoUser(1), "0101");
    EXPECT_TRUE(s.ChangePwdUser(2));
    for (int n : {0, 3, -1}) {
        EXPECT_EQ(s.NomeUser(n), "");
        EXPECT_EQ(s.SenhaUser(n), "");
        EXPECT_FALSE(s.ChangePwdUser(n));
    }

    EXPECT_EQ(s.SelectUser("super"), 2);
    EXPECT_EQ(mostrado, "SUPER");
    // An unknown name does not keep the former choice: it clears the active user and reports an
    // empty name.
    EXPECT_EQ(s.SelectUser("ninguem"), 0);
    EXPECT_EQ(s.UserActivo(), 0);
    EXPECT_EQ(mostrado, "");
    EXPECT_EQ(s.SelectUser(""), 0);

    EXPECT_TRUE(s.RegistarNovaSenha("SUPER", "nova"));
    EXPECT_EQ(s.SenhaUser(2), "nova");
    EXPECT_FALSE(s.ChangePwdUser(2));
    EXPECT_FALSE(s.RegistarNovaSenha("X", "y"));

    // DEMO is made active first, so that its removal can show the selection being dropped.
    s.SelectUser("demo");
    EXPECT_TRUE(s.DeleteUser("DEMO"));
    EXPECT_EQ(s.TotalUsers(), 1);
    EXPECT_EQ(s.NomeUser(1), "SUPER"); // moved up
    EXPECT_EQ(s.UserActivo(), 0);      // no active user after a removal
    EXPECT_FALSE(s.DeleteUser("DEMO"));

    // One user is left, so the next takes position 2 and U15 fills the list.
    for (int i = 2; i <= 15; ++i) EXPECT_EQ(s.AddUser(QString("U%1").arg(i), "p", "0", "", false), i);
    EXPECT_EQ(s.AddUser("U16", "p", "0", "", false), 0); // a sixteenth is refused
    EXPECT_EQ(s.TotalUsers(), 15);
}
