/*
 * OpenMAX IL 1.1 audio: coding types, the audio port definition, PCM and
 * AAC parameters.
 */
#ifndef OMX_Audio_h
#define OMX_Audio_h

#include <OMX_Types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Sets the length of eChannelMapping, so a PCM port maps at most 16 channels. */
#define OMX_AUDIO_MAXCHANNELS 16

/* Coding of an audio port; the names from CodingUnused count up by one, so putting a new name in
   the middle changes the value of every later one. */
typedef enum OMX_AUDIO_CODINGTYPE {
	OMX_AUDIO_CodingUnused = 0,
	OMX_AUDIO_CodingAutoDetect,
	OMX_AUDIO_CodingPCM,
	OMX_AUDIO_CodingADPCM,
	OMX_AUDIO_CodingAMR,
	OMX_AUDIO_CodingGSMFR,
	OMX_AUDIO_CodingGSMEFR,
	OMX_AUDIO_CodingGSMHR,
	OMX_AUDIO_CodingPDCFR,
	OMX_AUDIO_CodingPDCEFR,
	OMX_AUDIO_CodingPDCHR,
	OMX_AUDIO_CodingTDMAFR,
	OMX_AUDIO_CodingTDMAEFR,
	OMX_AUDIO_CodingQCELP8,
	OMX_AUDIO_CodingQCELP13,
	OMX_AUDIO_CodingEVRC,
	OMX_AUDIO_CodingSMV,
	OMX_AUDIO_CodingG711,
	OMX_AUDIO_CodingG723,
	OMX_AUDIO_CodingG726,
	OMX_AUDIO_CodingG729,
	OMX_AUDIO_CodingAAC,
	OMX_AUDIO_CodingMP3,
	OMX_AUDIO_CodingSBC,
	OMX_AUDIO_CodingVORBIS,
	OMX_AUDIO_CodingWMA,
	OMX_AUDIO_CodingRA,
	OMX_AUDIO_CodingMIDI,
	/* Values from 0x6F000000 are left for Khronos extensions and from 0x7F000000 for vendor
	   codings; Max keeps every value within a signed 32-bit int. */
	OMX_AUDIO_CodingKhronosExtensions = 0x6F000000,
	OMX_AUDIO_CodingVendorStartUnused = 0x7F000000,
	OMX_AUDIO_CodingMax = 0x7FFFFFFF
} OMX_AUDIO_CODINGTYPE;

/* Audio member of the format union in OMX_PARAM_PORTDEFINITIONTYPE. */
typedef struct OMX_AUDIO_PORTDEFINITIONTYPE {
	OMX_STRING cMIMEType;
	OMX_NATIVE_DEVICETYPE pNativeRender;
	OMX_BOOL bFlagErrorConcealment;
	OMX_AUDIO_CODINGTYPE eEncoding;
} OMX_AUDIO_PORTDEFINITIONTYPE;

/* How PCM samples are coded: linear, or companded as A-law or mu-law. */
typedef enum OMX_AUDIO_PCMMODETYPE {
	OMX_AUDIO_PCMModeLinear = 0,
	OMX_AUDIO_PCMModeALaw,
	OMX_AUDIO_PCMModeMULaw,
	OMX_AUDIO_PCMModeKhronosExtensions = 0x6F000000,
	OMX_AUDIO_PCMModeVendorStartUnused = 0x7F000000,
	OMX_AUDIO_PCMModeMax = 0x7FFFFFFF
} OMX_AUDIO_PCMMODETYPE;

/* Speaker position of one channel; the values count up and are not bit flags, so each channel
   names one position. */
typedef enum OMX_AUDIO_CHANNELTYPE {
	OMX_AUDIO_ChannelNone = 0x0,
	OMX_AUDIO_ChannelLF = 0x1,
	OMX_AUDIO_ChannelRF = 0x2,
	OMX_AUDIO_ChannelCF = 0x3,
	OMX_AUDIO_ChannelLS = 0x4,
	OMX_AUDIO_ChannelRS = 0x5,
	OMX_AUDIO_ChannelLFE = 0x6,
	OMX_AUDIO_ChannelCS = 0x7,
	OMX_AUDIO_ChannelLR = 0x8,
	OMX_AUDIO_ChannelRR = 0x9,
	OMX_AUDIO_ChannelKhronosExtensions = 0x6F000000,
	OMX_AUDIO_ChannelVendorStartUnused = 0x7F000000,
	OMX_AUDIO_ChannelMax = 0x7FFFFFFF
} OMX_AUDIO_CHANNELTYPE;

/* PCM format of the port named by nPortIndex; it opens with the same nSize, nVersion and
   nPortIndex as the AAC parameters below. */
typedef struct OMX_AUDIO_PARAM_PCMMODETYPE {
	OMX_U32 nSize;
	OMX_VERSIONTYPE nVersion;
	OMX_U32 nPortIndex;
	/* A count above OMX_AUDIO_MAXCHANNELS cannot be mapped, as eChannelMapping has only 16
	   entries. */
	OMX_U32 nChannels;
	OMX_NUMERICALDATATYPE eNumData;
	OMX_ENDIANTYPE eEndian;
	OMX_BOOL bInterleaved;
	OMX_U32 nBitPerSample;
	OMX_U32 nSamplingRate;
	OMX_AUDIO_PCMMODETYPE ePCMMode;
	/* One position per channel in channel order, e.g. a stereo stream as LF then RF. */
	OMX_AUDIO_CHANNELTYPE eChannelMapping[OMX_AUDIO_MAXCHANNELS];
} OMX_AUDIO_PARAM_PCMMODETYPE;

typedef enum OMX_AUDIO_CHANNELMODETYPE {
	OMX_AUDIO_ChannelModeStereo = 0,
	OMX_AUDIO_ChannelModeJointStereo,
	OMX_AUDIO_ChannelModeDual,
	OMX_AUDIO_ChannelModeMono,
	OMX_AUDIO_ChannelModeKhronosExtensions = 0x6F000000,
	OMX_AUDIO_ChannelModeVendorStartUnused = 0x7F000000,
	OMX_AUDIO_ChannelModeMax = 0x7FFFFFFF
} OMX_AUDIO_CHANNELMODETYPE;

/* AAC object types; the explicit 17, 23 and 29 leave gaps, so the names are no dense range from 0
   and cannot index an array. */
typedef enum OMX_AUDIO_AACPROFILETYPE {
	OMX_AUDIO_AACObjectNull = 0,
	OMX_AUDIO_AACObjectMain = 1,
	OMX_AUDIO_AACObjectLC,
	OMX_AUDIO_AACObjectSSR,
	OMX_AUDIO_AACObjectLTP,
	OMX_AUDIO_AACObjectHE,
	OMX_AUDIO_AACObjectScalable,
	OMX_AUDIO_AACObjectERLC = 17,
	OMX_AUDIO_AACObjectLD = 23,
	OMX_AUDIO_AACObjectHE_PS = 29,
	OMX_AUDIO_AACObjectKhronosExtensions = 0x6F000000,
	OMX_AUDIO_AACObjectVendorStartUnused = 0x7F000000,
	OMX_AUDIO_AACObjectMax = 0x7FFFFFFF
} OMX_AUDIO_AACPROFILETYPE;

/* How the AAC data is wrapped for transport or storage, RAW for a bare stream. */
typedef enum OMX_AUDIO_AACSTREAMFORMATTYPE {
	OMX_AUDIO_AACStreamFormatMP2ADTS = 0,
	OMX_AUDIO_AACStreamFormatMP4ADTS,
	OMX_AUDIO_AACStreamFormatMP4LOAS,
	OMX_AUDIO_AACStreamFormatMP4LATM,
	OMX_AUDIO_AACStreamFormatADIF,
	OMX_AUDIO_AACStreamFormatMP4FF,
	OMX_AUDIO_AACStreamFormatRAW,
	OMX_AUDIO_AACStreamFormatKhronosExtensions = 0x6F000000,
	OMX_AUDIO_AACStreamFormatVendorStartUnused = 0x7F000000,
	OMX_AUDIO_AACStreamFormatMax = 0x7FFFFFFF
} OMX_AUDIO_AACSTREAMFORMATTYPE;

/* AAC stream parameters of the port named by nPortIndex. */
typedef struct OMX_AUDIO_PARAM_AACPROFILETYPE {
	OMX_U32 nSize;
	OMX_VERSIONTYPE nVersion;
	OMX_U32 nPortIndex;
	OMX_U32 nChannels;
	OMX_U32 nSampleRate;
	OMX_U32 nBitRate;
	OMX_U32 nAudioBandWidth;
	OMX_U32 nFrameLength;
	OMX_U32 nAACtools;
	OMX_U32 nAACERtools;
	OMX_AUDIO_AACPROFILETYPE eAACProfile;
	OMX_AUDIO_AACSTREAMFORMATTYPE eAACStreamFormat;
	OMX_AUDIO_CHANNELMODETYPE eChannelMode;
} OMX_AUDIO_PARAM_AACPROFILETYPE;

#ifdef __cplusplus
}
#endif

/* The rest of the core, for users that include this header alone. */
#include <OMX_Core.h>

#endif
