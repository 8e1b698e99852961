// What the accountant's part of the billing screen says.

const monthName = (month: string) => `${Number(month.slice(5, 7))}/${month.slice(0, 4)}`;

export const accountantTexts = {
  due: (month: string) => `Podklady za ${monthName(month)} ešte neodišli:`,
  noMail: (email: string) =>
    `Poslať ich e-mailom priamo z programu zatiaľ nejde – online služby nie sú k dispozícii. Uložte súbor CSV a pošlite ho účtovníkovi${email === "" ? "" : ` (${email})`} z vlastnej pošty.`,
  sent: (month: string) => `Podklady za ${monthName(month)} sú označené ako odoslané.`,
};
