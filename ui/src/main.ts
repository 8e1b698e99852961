import "./app.css";
import { mount } from "svelte";
import App from "./App.svelte";
import { AppController } from "./app/controller.svelte";
import { webPorts } from "./app/web-ports";

const target = document.getElementById("app");
if (target === null) throw new Error("index.html has no #app element");
const controller = new AppController(webPorts());
mount(App, { target, props: { controller } });
void controller.start();
