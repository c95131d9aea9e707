/*
 * Implements the console's audio-source command: help texts for the shell, and a handler that
 * splits the words into a query form, a set form or a usage error. A set builds a synchronous,
 * remote SetAudioSourceReqMsg from the CLI task to the controller's video task and passes it to
 * ControllerLink::Send.
 */
#include "AudioSourceCmd.h"

#include <new>
#include <stdio.h>

#include "ControllerLink.h"
#include "ProxyCommObj.h"
#include "SetAudioSourceReqMsg.h"

AudioSourceCmd::~AudioSourceCmd() = default;

const char *AudioSourceCmd::getkey() const
{
	return "audio-source";
}

const char *AudioSourceCmd::getshort() const
{
	return "<digital|analog|status|?>";
}

const char *AudioSourceCmd::getlong() const
{
	return "  syntax:  audio-source <digital|analog|status|?>\n"
	       "\n"
	       "  description:\n"
	       "    GETs/SETs the current audio source.\n"
	       "\n"
	       "  examples:\n"
	       "    zolsh> audio-source         ### displays the current audio source.\n"
	       "    zolsh> audio-source   ?     ### displays the current audio source.\n"
	       "    zolsh> audio-source status  ### displays the current audio source.\n"
	       "    zolsh> audio-source digital ### sets the audio source to digital.\n"
	       "\n";
}

bool AudioSourceCmd::operator()(const std::vector<std::string> &words)
{
	// A bare command, "status" and "?" all take this branch, even with further words after them,
	// and only print a message.
	if (words.size() == 1 || words[1] == "status" || words[1] == "?") {
		fprintf(stderr, "audio-source: get - TBD\n");
		return false;
	}

	/* More words than a value: nothing would say what to set. */
	if (words.size() != 2 || (words[1] != "digital" && words[1] != "analog")) {
		fprintf(stderr, "error: incorrect parameter(s) to <audio-source> command\n");
		fprintf(stderr, "usage: audio-source <digital|analog|status|?>\n");
		return false;
	}

	/* The controller runs the audio-source handler on its video task. */
	ProxyCommObj video("tVideoPhalTask");
	ProxyCommObj cli("tCliAppTask");
	// With nothrow, a failed allocation yields null, checked below, instead of throwing.
	SetAudioSourceReqMsg *request =
		new (std::nothrow) SetAudioSourceReqMsg(cli.Tid(), video.Tid());
	if (!request)
		return false;
	// The check above leaves only "digital" or "analog" here.
	request->SetAudioSource(SetAudioSourceReqMsg::MapString2AudioSource(words[1]));
	request->SetSync();
	request->SetRemote();

	// The reply Send returns is deleted at once; every path of the handler returns false.
	delete ControllerLink::Send(request);
	return false;
}
